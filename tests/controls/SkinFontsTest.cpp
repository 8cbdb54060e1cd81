// The skin families are installed under their own names, draw without
// antialiasing, and fit the fields the windows put them in, on the offscreen
// platform and on a real X display alike.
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
    static void SetUpTestSuite() { ASSERT_TRUE(SkinFonts::install()); }

    static QFont skinFont(const QString &family, int points)
    {
        QFont font(family, points);
        font.setStyleStrategy(QFont::NoAntialias);
        return font;
    }
};

TEST_F(SkinFontsTest, BothFamiliesResolveToThemselvesAtTheirSize)
{
    SkinFonts::install(); // a second call changes nothing
    for (const auto &[family, points] : {std::pair{SkinFonts::smallFamily, 8}, std::pair{SkinFonts::largeFamily, 10}}) {
        SCOPED_TRACE(family.toStdString());
        const QFontInfo info(skinFont(family, points));
        EXPECT_EQ(info.family(), family);
        EXPECT_EQ(info.pointSize(), points);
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

TEST_F(SkinFontsTest, FixedTextsFitTheirFields)
{
    // Texts the windows put into their tightest fields: a knob display holds
    // two lines of 8-point text in 57 x 21 pixels.
    const struct
    {
        const char *text;
        const QString &family;
        int points;
        QSize field;
    } cases[] = {
        {"CC127\nModDpth", SkinFonts::smallFamily, 8, {57, 21}},     // knob display in CC terms
        {"Resonan", SkinFonts::smallFamily, 8, {57, 21}},             // knob display, 7 characters
        {"Template No:30", SkinFonts::largeFamily, 10, {106, 14}},    // template number line
        {"WWWWWWWWWWWWW", SkinFonts::largeFamily, 10, {200, 14}},     // widest template name
        {"[File: Retrologue.vst3]", SkinFonts::smallFamily, 8, {263, 12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QFontMetrics metrics(skinFont(c.family, c.points));
        const QRect needed = metrics.boundingRect(QRect(QPoint(0, 0), c.field), Qt::AlignCenter,
                                                  QString::fromLatin1(c.text));
        EXPECT_LE(needed.width(), c.field.width());
        EXPECT_LE(needed.height(), c.field.height());
    }
}

} // namespace
