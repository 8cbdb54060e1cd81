// The skin families are installed under their own names, draw without
// antialiasing, and fit the fields the windows put them in, on the offscreen
// platform and on a real X display alike.
#include "controls/SkinFonts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <vector>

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

    // The blank columns between each letter's ink and the next one's, as the
    // letters stand in the laid-out word.
    static std::vector<int> gapsBetweenLetters(const QFont &font, const QString &word)
    {
        QTextLayout layout(word, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QGlyphRun run = layout.glyphRuns().constFirst();
        EXPECT_EQ(run.glyphIndexes().size(), word.size());

        std::vector<int> gaps;
        int previousRight = 0;
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
            QGlyphRun letter = run;
            letter.setGlyphIndexes({run.glyphIndexes().at(i)});
            letter.setPositions({run.positions().at(i)});
            QImage image(400, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            painter.drawGlyphRun(QPointF(4, 0), letter);
            painter.end();
            int left = -1;
            int right = -1;
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                        left = left < 0 ? x : left;
                        right = x;
                    }
                }
            }
            if (i > 0)
                gaps.push_back(left - previousRight - 1);
            previousRight = right;
        }
        return gaps;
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

TEST_F(SkinFontsTest, ShorteningMarkIsTheEllipsis)
{
    // A shortened name ends in U+FB02; the skin fonts draw it as their
    // ellipsis, not as the f-l ligature a fallback font would draw.
    for (const auto &[family, points] : {std::pair{SkinFonts::smallFamily, 8}, std::pair{SkinFonts::largeFamily, 10}}) {
        SCOPED_TRACE(family.toStdString());
        const QRawFont raw = QRawFont::fromFont(skinFont(family, points));
        ASSERT_EQ(raw.familyName(), family);
        EXPECT_TRUE(raw.supportsCharacter(QChar(0xFB02)));
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(0xFB02)) + QChar(0x2026));
        ASSERT_EQ(glyphs.size(), 2);
        EXPECT_NE(glyphs.at(0), 0u);
        EXPECT_EQ(glyphs.at(0), glyphs.at(1));
    }
}

TEST_F(SkinFontsTest, LetterWKeepsTheSpacingOfItsNeighbours)
{
    // The blank after a "w" is no wider than the widest blank between the
    // other letters of the same word ("Overw rite" was the fault).
    for (const auto &[family, points] : {std::pair{SkinFonts::smallFamily, 8}, std::pair{SkinFonts::largeFamily, 10}}) {
        for (const QString &word : {QStringLiteral("Overwrite"), QStringLiteral("ownership"), QStringLiteral("Wowing"),
                                    QStringLiteral("window")}) {
            SCOPED_TRACE(family.toStdString() + " " + word.toStdString());
            const std::vector<int> gaps = gapsBetweenLetters(skinFont(family, points), word);
            int widestOther = 0;
            for (size_t i = 0; i < gaps.size(); ++i) {
                if (word.at(i).toLower() != u'w')
                    widestOther = std::max(widestOther, gaps[i]);
            }
            for (size_t i = 0; i < gaps.size(); ++i) {
                if (word.at(i).toLower() == u'w')
                    EXPECT_LE(gaps[i], widestOther) << "after the w at " << i;
            }
        }
    }
}

} // namespace
