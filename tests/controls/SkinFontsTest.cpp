// The skin families are installed under their own names, draw without
// antialiasing with every glyph on whole pixels, set each accent over its
// letter as DejaVu does, and fit the fields the windows put them in, on the
// offscreen platform and on a real X display alike, whatever hinting the font
// configuration asks for.
#include "controls/SkinFonts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <map>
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

    static QGlyphRun laidOut(const QFont &font, const QString &text)
    {
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QGlyphRun run = layout.glyphRuns().constFirst();
        EXPECT_EQ(run.glyphIndexes().size(), text.size());
        return run;
    }

    // One glyph of a laid-out text drawn alone at its place, with room above
    // the line: the accents of capitals rise over the faces' tight ascent.
    static QImage drawnAlone(const QGlyphRun &run, qsizetype i)
    {
        QGlyphRun letter = run;
        letter.setGlyphIndexes({run.glyphIndexes().at(i)});
        letter.setPositions({run.positions().at(i)});
        QImage image(400, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.drawGlyphRun(QPointF(4, 12), letter);
        return image;
    }

    static bool inked(const QImage &image, int x, int y)
    {
        return image.rect().contains(x, y) && image.pixel(x, y) != qRgb(255, 255, 255);
    }

    // The first and last columns inked in rows top to bottom (-1, -1 for none).
    static std::pair<int, int> inkedColumns(const QImage &image, int top, int bottom)
    {
        std::pair<int, int> columns{-1, -1};
        for (int x = 0; x < image.width(); ++x) {
            for (int y = top; y <= bottom; ++y) {
                if (inked(image, x, y)) {
                    columns.first = columns.first < 0 ? x : columns.first;
                    columns.second = x;
                }
            }
        }
        return columns;
    }

    static std::vector<Ink> inkOfEachGlyph(const QFont &font, const QString &text)
    {
        const QGlyphRun run = laidOut(font, text);
        std::vector<Ink> inks;
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
            const QImage image = drawnAlone(run, i);
            const auto [left, right] = inkedColumns(image, 0, image.height() - 1);
            inks.push_back({run.positions().at(i).x(), left, right});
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

    // The Latin-1 letters the faces hold, \u00C0 to \u00FF.
    static QString latin1Letters()
    {
        QString letters;
        for (char16_t code = 0xC0; code <= 0xFF; ++code) {
            if (QChar(code).isLetter())
                letters += QChar(code);
        }
        return letters;
    }

    // The letters made of a base letter and one accent, each with its accent:
    // the accents sort the letters into groups whose accents stand alike.
    struct AccentedLetter
    {
        QChar letter;
        QChar base;
        QChar accent; // the combining mark
    };

    static std::vector<AccentedLetter> accentedLetters()
    {
        std::vector<AccentedLetter> letters;
        for (const QChar letter : latin1Letters()) {
            const QString parts = letter.decomposition();
            if (parts.size() == 2)
                letters.push_back({letter, parts.at(0), parts.at(1)});
        }
        return letters;
    }

    // Accents stand alike over the letters of one case: a group of letters.
    static std::pair<QChar, bool> groupOf(const AccentedLetter &letter)
    {
        return {letter.accent, letter.letter.isUpper()};
    }

    template<typename Offset>
    static double median(std::vector<Offset> offsets)
    {
        std::sort(offsets.begin(), offsets.end());
        return (offsets[(offsets.size() - 1) / 2] + offsets[offsets.size() / 2]) / 2.0;
    }

    // An accented letter as the skin draws it, against its base letter drawn
    // alone at the same place.
    struct DrawnAccent
    {
        bool found;
        int offset;   // the accent's middle less the middle of the base's edge it stands on, in half pixels
        bool touches; // a pixel of the accent meets one of the base, side by side or corner to corner
    };

    static DrawnAccent drawnAccent(const QFont &font, const AccentedLetter &letter)
    {
        const QImage accented = drawnAlone(laidOut(font, QString(letter.letter)), 0);
        const QImage base = drawnAlone(laidOut(font, QString(letter.base)), 0);

        // The base's body: its rows from the bottom up to the first blank row
        // (the dot of an i, which the accent replaces, stands apart).
        int bottom = base.height() - 1;
        while (bottom >= 0 && inkedColumns(base, bottom, bottom).first < 0)
            --bottom;
        int top = bottom;
        while (top > 0 && inkedColumns(base, top - 1, top - 1).first >= 0)
            --top;

        // The accent is the ink of the accented letter outside those rows.
        const auto [aboveLeft, aboveRight] = inkedColumns(accented, 0, top - 1);
        const auto [belowLeft, belowRight] = inkedColumns(accented, bottom + 1, accented.height() - 1);
        const bool above = aboveLeft >= 0;
        if (above == (belowLeft >= 0))
            return {false, 0, false};
        const int edge = above ? top : bottom;
        const auto [edgeLeft, edgeRight] = inkedColumns(base, edge, edge);
        const int offset = above ? aboveLeft + aboveRight - edgeLeft - edgeRight
                                 : belowLeft + belowRight - edgeLeft - edgeRight;

        bool touches = false;
        for (int y = 0; y < accented.height(); ++y) {
            for (int x = 0; x < accented.width(); ++x) {
                if ((y >= top && y <= bottom) || !inked(accented, x, y))
                    continue;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int neighbourRow = y + dy;
                        if (neighbourRow >= top && neighbourRow <= bottom && inked(accented, x + dx, neighbourRow))
                            touches = true;
                    }
                }
            }
        }
        return {true, offset, touches};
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
                if (gap.letters.at(0).toLower() == u'w') {
                    EXPECT_LE(gap.columns, widestOther) << "after the w of " << gap.letters.toStdString();
                }
            }
        }
    }
}

TEST_F(SkinFontsTest, EveryGlyphStandsOnAWholePixelAndARepeatedLetterStepsEvenly)
{
    // Placed at fractions of a pixel, an aliased "w" stepped 7, 8, 7, 8 pixels.
    for (const auto &[family, points] : faces()) {
        for (const QChar letter : QStringLiteral("wnomeaiW0") + latin1Letters()) {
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
        // Names the user gives banks, templates and knobs, with every Latin-1
        // letter. (An accent wider than its letter, as in "Naïve", "Maître"
        // or "Così", reaches over a neighbour's columns in DejaVu itself, as
        // the arms of a "Y" do; such pairs stay out.)
        "À bientôt", "Ábaco", "Âme", "Ãnimo", "Äpfel", "Ångström", "Ærø", "Ça va", "Èze", "Éclair", "Être", "Ëlla",
        "Ìsola", "Ísland", "Îlot", "Ïle", "Ðe", "Ñandú", "Òpera", "Óscar", "Ôde", "Õhtu", "Öl", "Øre", "Ùltimo",
        "Útil", "Ûrus", "Über", "NÝ", "Þing", "Straße", "Déjà vu", "Señor", "Crème brûlée", "Maïs", "Smørrebrød",
        "Þórður", "Mÿrdal", "Garçon", "Kærlighed", "Würze", "Café", "Niño", "Coração", "São", "Fête", "Partì", "Più",
        "Città", "Chaîne", "Þýðing", "Ñoño", "Über Größe", "Ægir", "Ðiðrik", "Tökin", "Plátano", "Pâte", "Mädchen",
        "Hård", "Noël", "Días", "Però", "Põder", "Alþingi",
    };
    for (const auto &[family, points] : faces()) {
        for (const char *text : texts) {
            SCOPED_TRACE(family.toStdString() + " " + text);
            for (const Gap &gap : gapsBetweenLetters(skinFont(family, points), QString::fromUtf8(text)))
                EXPECT_GE(gap.columns, 1) << gap.letters.toStdString();
        }
    }
}

TEST_F(SkinFontsTest, InTheOutlinesAnAccentStandsOverEachLetterAlike)
{
    // In the outlines at the sizes drawn, an accent stands over each letter of
    // its group as over the others, to a fraction of a pixel: DejaVu sets
    // each accent alike over every letter. A letter moved inside its glyph
    // for room takes its accents along ("ý" kept its accent where the "y" had
    // stood, two pixels left of it in the 8-point face).
    for (const auto &[family, points] : faces()) {
        const QRawFont raw = QRawFont::fromFont(skinFont(family, points));
        ASSERT_EQ(raw.familyName(), family);
        std::map<std::pair<QChar, bool>, std::vector<std::pair<QChar, qreal>>> groups;
        for (const AccentedLetter &letter : accentedLetters()) {
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(letter.letter) + letter.base);
            ASSERT_EQ(glyphs.size(), 2);
            const QPainterPath accented = raw.pathForGlyph(glyphs.at(0));
            const QPainterPath base = raw.pathForGlyph(glyphs.at(1));
            // The accent: the contours the accented letter has beyond its base's.
            const QList<QPolygonF> baseContours = base.toSubpathPolygons();
            QRectF accent;
            for (const QPolygonF &contour : accented.toSubpathPolygons()) {
                if (!baseContours.contains(contour))
                    accent |= contour.boundingRect();
            }
            groups[groupOf(letter)].push_back(
                {letter.letter, accent.center().x() - base.boundingRect().center().x()});
        }
        for (const auto &[group, letters] : groups) {
            std::vector<qreal> offsets;
            for (const auto &[letter, offset] : letters)
                offsets.push_back(offset);
            const double middle = median(offsets);
            for (const auto &[letter, offset] : letters) {
                EXPECT_NEAR(offset, middle, 0.25)
                    << family.toStdString() << " " << QString(letter).toStdString() << ": the accent's middle "
                    << offset << " px right of the letter's, where the others' stand " << middle << " px right";
            }
        }
    }
}

TEST_F(SkinFontsTest, DrawnAccentsStandOverTheMiddleOfTheirLetterAndClearOfIt)
{
    // As the skin draws them, an accent's middle stands over the middle of
    // its letter's top (a cedilla: bottom) as in the other letters of its
    // group, to a pixel: the rounding of the accent and of the letter to
    // whole pixels. And an accent meets its letter only in the letters whose
    // accent DejaVu itself sets against the letter at these sizes: the
    // 8-point "ý" had its accent on the left arm, the 10-point "ÿ" a dot on
    // the left arm.
    const std::map<int, QString> accentMeetsLetter = {
        {8, QStringLiteral("ÅÇàáâãçèéêìíîñòóôõùúû")},
        {10, QStringLiteral("ÅÇãäçëïñõöü")},
    };
    for (const auto &[family, points] : faces()) {
        const QFont font = skinFont(family, points);
        std::map<std::pair<QChar, bool>, std::vector<std::pair<QChar, int>>> groups;
        for (const AccentedLetter &letter : accentedLetters()) {
            SCOPED_TRACE(family.toStdString() + " " + QString(letter.letter).toStdString());
            const DrawnAccent accent = drawnAccent(font, letter);
            ASSERT_TRUE(accent.found) << "an accent above or below the letter";
            EXPECT_EQ(accent.touches, accentMeetsLetter.at(points).contains(letter.letter))
                << (accent.touches ? "the accent meets the letter" : "the accent keeps clear of the letter");
            groups[groupOf(letter)].push_back({letter.letter, accent.offset});
        }
        for (const auto &[group, letters] : groups) {
            std::vector<int> offsets;
            for (const auto &[letter, offset] : letters)
                offsets.push_back(offset);
            const double middle = median(offsets);
            for (const auto &[letter, offset] : letters) {
                EXPECT_LE(std::abs(offset - middle), 2)
                    << family.toStdString() << " " << QString(letter).toStdString() << ": the accent's middle "
                    << offset / 2.0 << " px right of the letter's, where the others' stand " << middle / 2.0
                    << " px right";
            }
        }
    }
}

} // namespace
