// The skin families resolve to an installed face and draw without
// antialiasing, on the offscreen platform and on a real X display alike.
#include "controls/SkinFonts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class SkinFontsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SkinFonts::install()) << "font face missing"; }

    static QFont skinFont(const QString &family, int points)
    {
        QFont font(family, points);
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }
};

TEST_F(SkinFontsTest, BothFamiliesResolveToTheFaceAtTheirSize)
{
    SkinFonts::install(); // a second call changes nothing
    for (const auto &[family, points] : {std::pair{SkinFonts::smallFamily, 8}, std::pair{SkinFonts::largeFamily, 10}}) {
        SCOPED_TRACE(family.toStdString());
        const QFontInfo info(skinFont(family, points));
        EXPECT_EQ(info.family(), SkinFonts::faceFamily);
        EXPECT_EQ(info.pointSize(), points);
        const QStringList substitutes = QFont::substitutes(family);
        EXPECT_EQ(substitutes.size(), 1);
        EXPECT_TRUE(substitutes.contains(SkinFonts::faceFamily, Qt::CaseInsensitive));
    }
}

TEST_F(SkinFontsTest, TextIsDrawnWithoutAntialiasing)
{
    // Drawn black on white, text without antialiasing leaves no grey pixel.
    for (const QString &family : {SkinFonts::smallFamily, SkinFonts::largeFamily}) {
        SCOPED_TRACE(QGuiApplication::platformName().toStdString() + " " + family.toStdString());
        QImage image(160, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(skinFont(family, family == SkinFonts::smallFamily ? 8 : 10));
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Template No:01 gq@"));
        painter.end();

        int inked = 0;
        int grey = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p == qRgb(0, 0, 0))
                    ++inked;
                else if (p != qRgb(255, 255, 255))
                    ++grey;
            }
        }
        EXPECT_GT(inked, 80) << "glyphs drawn";
        EXPECT_EQ(grey, 0);
    }
}

TEST_F(SkinFontsTest, LongestFixedTextsFitTheirFields)
{
    // The widest texts the windows put into their narrowest fields.
    const struct
    {
        const char *text;
        const QString &family;
        int points;
        int width;
    } cases[] = {
        {"Template No:30", SkinFonts::largeFamily, 10, 106}, // template number line
        {"ModDpth", SkinFonts::smallFamily, 8, 57},          // knob display, 7 characters
        {"CC127", SkinFonts::smallFamily, 8, 57},
        {"Scanning VSTi", SkinFonts::largeFamily, 10, 263},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QFontMetrics metrics(skinFont(c.family, c.points));
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(c.text)), c.width);
        EXPECT_LE(metrics.height(), c.points == 8 ? 14 : 16);
    }
}

} // namespace
