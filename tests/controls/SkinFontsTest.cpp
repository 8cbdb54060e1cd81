// The skin families are installed under their own names, draw without
// antialiasing with every glyph on whole pixels, and fit the fields the
// windows put them in, on the offscreen platform and on a real X display
// alike, whatever hinting the font configuration asks for.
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
#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace {

class SkinFontsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(SkinFonts::install()); }

    // The font as the skin draws with it.
    static QFont skinFont(const QString &family, int points) { return SkinFonts::drawn(QFont(family, points)); }

    // The columns a glyph inks, from its first to its last (-1, -1 for a
    // blank), drawn alone at its place in the laid-out text.
    struct Ink
    {
        qreal position;
        int left;
        int right;
    };

    static std::vector<Ink> inkOfEachGlyph(const QFont &font, const QString &text)
    {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QGlyphRun run = layout.glyphRuns().constFirst();
        EXPECT_EQ(run.glyphIndexes().size(), text.size());

        std::vector<Ink> inks;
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
            Ink ink{run.positions().at(i).x(), -1, -1};
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                        ink.left = ink.left < 0 ? x : ink.left;
                        ink.right = x;
                    }
                }
            }
            inks.push_back(ink);
        }
        return inks;
    }

    // The blank columns between each letter's ink and the next one's, as the
    // letters stand in the laid-out text; a word space counts as no letter.
    struct Gap
    {
        QString letters; // the two letters on either side
        int columns;
    };

    static std::vector<Gap> gapsBetweenLetters(const QFont &font, const QString &text)
    {
        const std::vector<Ink> inks = inkOfEachGlyph(font, text);
        std::vector<Gap> gaps;
        int previous = -1;
        for (int i = 0; i < int(inks.size()); ++i) {
            if (inks[i].left < 0)
                continue;
            if (previous >= 0)
                gaps.push_back({QString(text.at(previous)) + text.at(i), inks[i].left - inks[previous].right - 1});
            previous = i;
        }
        return gaps;
    }

    // The skin's two faces at the sizes it uses them.
    static std::array<std::pair<QString, int>, 2> faces()
    {
        return {{{SkinFonts::smallFamily, 8}, {SkinFonts::largeFamily, 10}}};
    }
};

TEST_F(SkinFontsTest, BothFamiliesResolveToThemselvesAtTheirSize)
{
    SkinFonts::install(); // a second call changes nothing
    for (const auto &[family, points] : faces()) {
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
    for (const auto &[family, points] : faces()) {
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
    for (const auto &[family, points] : faces()) {
        for (const QString &word : {QStringLiteral("Overwrite"), QStringLiteral("ownership"), QStringLiteral("Wowing"),
                                    QStringLiteral("window")}) {
            SCOPED_TRACE(family.toStdString() + " " + word.toStdString());
            const std::vector<Gap> gaps = gapsBetweenLetters(skinFont(family, points), word);
            int widestOther = 0;
            for (const Gap &gap : gaps) {
                if (gap.letters.at(0).toLower() != u'w')
                    widestOther = std::max(widestOther, gap.columns);
            }
            for (const Gap &gap : gaps) {
                if (gap.letters.at(0).toLower() == u'w')
                    EXPECT_LE(gap.columns, widestOther) << "after the w of " << gap.letters.toStdString();
            }
        }
    }
}

TEST_F(SkinFontsTest, EveryGlyphStandsOnAWholePixelAndARepeatedLetterStepsEvenly)
{
    // Placed at fractions of a pixel, an aliased "w" stepped 7, 8, 7, 8 pixels.
    for (const auto &[family, points] : faces()) {
        for (const QChar letter : QStringLiteral("wnomeaiW0")) {
            SCOPED_TRACE(family.toStdString() + " " + QString(letter).toStdString());
            const std::vector<Ink> inks = inkOfEachGlyph(skinFont(family, points), QString(9, letter));
            for (const Ink &ink : inks)
                EXPECT_EQ(ink.position, qRound(ink.position)) << "a whole-pixel position";
            for (size_t i = 2; i < inks.size(); ++i) {
                EXPECT_EQ(inks[i].left - inks[i - 1].left, inks[1].left - inks[0].left) << "step " << i;
                EXPECT_EQ(inks[i].right - inks[i].left, inks[0].right - inks[0].left) << "the same ink each time";
            }
        }
    }
}

TEST_F(SkinFontsTest, ABlankColumnStandsBetweenTheLettersOfTheProgramsWords)
{
    // Titles, menus, list rows, notices and knob displays ("Final Set" read
    // "Anal Set" when the F's bar touched the i).
    const char *texts[] = {
        "Final Set already exists.", "QZ Editor", "File", "Save Bank", "Save Bank As...", "New Bank", "Import...",
        "Export...", "Duplicate Bank", "Delete Bank", "Setup", "VSTi Database", "Full Scan", "Update", "Edit",
        "Copy", "Paste", "Initialize Template", "Help", "Manual", "About", "Current [Final Set]", "Editor Backup",
        "QZ Backup", "Preset", "Other", "Template No:30", "Not Assigned", "Receiving", "Sending", "Scanning VSTi",
        "Track Control", "Double-click a knob to choose its parameter.", "Copyright (C) Tolvex. All rights reserved.",
        "CutOff", "Resonance", "Pan", "Level", "ModDpth", "CC127", "Overwrite", "Bank name is empty.",
    };
    for (const auto &[family, points] : faces()) {
        for (const char *text : texts) {
            SCOPED_TRACE(family.toStdString() + " " + text);
            for (const Gap &gap : gapsBetweenLetters(skinFont(family, points), QString::fromLatin1(text)))
                EXPECT_GE(gap.columns, 1) << gap.letters.toStdString();
        }
    }
}

} // namespace
