// The shared text shortener against the rule it stands for: drop the last
// character until the rest followed by the mark fits.
#include "controls/TextElision.h"
#include "platform/CharacterCut.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QStringList>

namespace {

// The slow but obvious way, used as the yardstick for elidedToWidth(). A text that fits comes back
// without the mark. When not even the mark fits, the loop stops at an empty text and the mark
// alone is returned, wider than allowed.
QString oneCharacterAtATime(const QString &text, const QFontMetrics &metrics, int width, const QString &mark)
{
    QString result = text;
    if (metrics.horizontalAdvance(result) <= width)
        return result;
    // The test comes after the chop because the whole text is already known to be too wide: at
    // least one character goes, even with an empty mark. Chopping an empty text does nothing, so
    // an empty text with width -1 gives just the mark.
    do {
        result.chop(1);
    } while (!result.isEmpty() && metrics.horizontalAdvance(result + mark) > width);
    return result + mark;
}

} // namespace

TEST(TextElisionTest, SearchOverTheLengthAgreesWithDroppingOneCharacterAtATime)
{
    const QFontMetrics metrics{QFont()};
    const QStringList texts = {
        QString(),
        QStringLiteral("W"),
        QStringLiteral("Cutoff"),
        QStringLiteral("Filter Envelope Amount"),
        QStringLiteral("iiiiiiiiWWWWWWWWiiiiiiiiWWWWWWWW"),
        QStringLiteral("Oscillator 2 Fine Tune (cents) with a long parameter name for the host, ")
            + QStringLiteral("repeated until it is about one hundred and twenty characters long"),
        QStringLiteral("Mix  ..  ,,  ::  mm  MM  ##"),
    };
    for (const QString &mark : {QString(QChar(0xFB02)), QStringLiteral("..."), QString()}) {
        for (const QString &text : texts) {
            const int full = metrics.horizontalAdvance(text);
            // The widths go for the borders: -1 is too narrow even for an empty text, full - 1 is
            // the first width that forces a cut, and full is the first at which the text stays
            // whole.
            for (int width : {-1, 0, 1, 5, 12, 30, 57, 100, full / 2, full - 1, full, full + 10}) {
                EXPECT_EQ(elidedToWidth(text, metrics, width, mark),
                          oneCharacterAtATime(text, metrics, width, mark))
                    << qPrintable(text) << " at " << width << " with mark " << qPrintable(mark);
            }
        }
    }
}

TEST(TextElisionTest, ATextThatNeverGrowsWiderIsMeasuredOnlyUpToTheBound)
{
    // Runs of characters of no width: measured whole, each of these took
    // seconds per paint; the bound keeps every result to its start.
    const QFontMetrics metrics{QFont()};
    const QString accent(QChar(0x0301));
    const QString zeroWidthSpace(QChar(0x200B));
    struct Case
    {
        const char *what;
        QString text;
    };
    // Each text is at least 20,000 characters long: the third has 400 groups of 51, which makes
    // 20,400, and the last 3000 times 7, which makes 21,000. The last one has ordinary widths and
    // serves as a comparison.
    const Case cases[] = {
        {"combining accents", QStringLiteral("Za") + accent.repeated(20000)},
        {"zero-width spaces", QStringLiteral("Za") + zeroWidthSpace.repeated(20000)},
        {"accents on every letter", (QStringLiteral("a") + accent.repeated(50)).repeated(400)},
        {"a long plain name", QStringLiteral("Filter ").repeated(3000)},
    };
    // One limit for the whole loop of 24 calls (4 texts, 3 widths, 2 marks), not for a single
    // call.
    const Watchdog watchdog("eliding texts of 20,000 characters", std::chrono::seconds(2));
    for (const Case &c : cases) {
        for (int width : {0, 40, 120}) {
            for (const QString &mark : {QString(QChar(0xFB02)), QString()}) {
                const QString shown = elidedToWidth(c.text, metrics, width, mark);
                EXPECT_LE(shown.size(), elisionBound(width) + mark.size()) << c.what << " at " << width;
                // Without the mark, what remains has to be an unchanged beginning of the text.
                EXPECT_TRUE(c.text.startsWith(shown.chopped(mark.size()))) << c.what << " at " << width;
                EXPECT_TRUE(shown.endsWith(mark)) << c.what << " counts as too wide at " << width;
                // Needed beside the check for the mark, because any text ends with an empty mark
                // and would pass that one unshortened.
                EXPECT_LT(shown.size() - mark.size(), c.text.size()) << c.what << " is shortened at " << width;
            }
        }
    }
}

TEST(TextElisionTest, AShortenedTextKeepsWholeCharacters)
{
    const QFontMetrics metrics{QFont()};
    // Characters made of several QChars: surrogate pairs, letters followed by a combining accent,
    // and symbols tied together by joiners. A cut by QChar count could split any of them.
    const QStringList texts = {
        QString::fromUtf16(u"Pad \U0001F600\U0001F600\U0001F600\U0001F600 Warm"),
        QString::fromUtf16(u"Cafe\u0301 e\u0301e\u0301e\u0301e\u0301 Bass"),
        QString::fromUtf16(u"Kit \U0001F468\u200D\U0001F469\u200D\U0001F467 Drums"),
    };
    const QString mark(QChar(0xFB02));
    for (const QString &text : texts) {
        // Going up pixel by pixel makes the cut fall at many places in the text, including those
        // inside a combined character if the shortener allowed it.
        for (int width = 0; width <= metrics.horizontalAdvance(text); ++width) {
            const QString shown = elidedToWidth(text, metrics, width, mark);
            // A text that fits carries no mark, so taking the mark's length off it would remove a
            // real character.
            if (shown == text)
                continue;
            const QString kept = shown.chopped(mark.size());
            EXPECT_TRUE(text.startsWith(kept));
            // The boundary at or before a position equals that position just when the cut does not
            // fall inside a character.
            EXPECT_EQ(platform::characterBoundaryAtOrBefore(text, kept.size()), kept.size())
                << qPrintable(text) << " at " << width << " kept " << qPrintable(kept);
        }
    }
}

TEST(TextElisionTest, TheRememberedResultIsTheOneOfItsFontWidthAndMark)
{
    QFont small;
    small.setPixelSize(9);
    QFont large;
    large.setPixelSize(20);
    const QString text = QStringLiteral("Filter Envelope Amount");
    // The second round repeats the same 12 combinations, when results may already be remembered.
    // The text stays the same throughout, so a result kept under the wrong font, width or mark
    // would be returned for another combination and differ from the fresh one.
    for (int round = 0; round < 2; ++round) {
        for (const QFont &font : {small, large}) {
            for (int width : {30, 60, 500}) {
                for (const QString &mark : {QString(QChar(0xFB02)), QStringLiteral("...")}) {
                    EXPECT_EQ(rememberedElision(text, font, width, mark),
                              elidedToWidth(text, QFontMetrics(font), width, mark))
                        << font.pixelSize() << " px at " << width << " round " << round;
                }
            }
        }
    }
}
