// Names cut to a length keep whole characters: a surrogate pair, a letter
// with its combining marks or an emoji sequence is kept whole or left out.
#include "platform/CharacterCut.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Measures the text by the zero that ends the literal, so a literal with a zero inside would come
// out short.
QString text(const char16_t *units)
{
    return QString::fromUtf16(units);
}

} // namespace

TEST(CharacterCut, ACharacterThatWouldCrossTheLimitIsLeftOutWhole)
{
    // Limits and sizes count UTF-16 units, so the face takes 2: after 15 letters it ends at 17,
    // and a limit of 16 has to fall back to 15.
    const QString face = text(u"\U0001F600");                                  // one pair
    const QString family = text(u"\U0001F468\u200D\U0001F469\u200D\U0001F467"); // pairs joined by ZWJ, 8 units
    // Four units, two to each indicator: after "x" a limit of 3 ends between the two pairs, where
    // a check for surrogates alone would see nothing to keep together.
    const QString flag = text(u"\U0001F1EF\U0001F1F5");                         // two regional indicators
    const QString accented = text(u"e\u0301");                                  // e and a combining acute
    struct Case {
        const char *what;
        QString text;
        qsizetype limit;
        QString expected;
    } cases[] = {
        {"plain text at the limit", "ABCDEFGHIJKLMNOPQR", 18, "ABCDEFGHIJKLMNOPQR"},
        {"plain text one past the limit", "ABCDEFGHIJKLMNOPQRS", 18, "ABCDEFGHIJKLMNOPQR"},
        {"plain text under the limit", "Keys", 18, "Keys"},
        {"a limit of nothing", "Keys", 0, ""},
        {"a limit below nothing", "Keys", -3, ""},
        {"a pair across the limit", "ABCDEFGHIJKLMNO" + face + "xyz", 16, "ABCDEFGHIJKLMNO"},
        {"a pair just inside the limit", "ABCDEFGHIJKLMNO" + face + "xyz", 17, "ABCDEFGHIJKLMNO" + face},
        {"a pair alone across the limit", face, 1, ""},
        {"a combining mark at the limit stays with its letter", "Caf" + accented + "s", 4, "Caf"},
        {"a letter and its mark inside the limit", "Caf" + accented + "s", 5, "Caf" + accented},
        {"two marks on one letter", "ab" + accented + text(u"\u0323") + "c", 4, "ab"},
        {"a ZWJ sequence across the limit", "ab" + family + "c", 5, "ab"},
        {"a ZWJ sequence cut after its first person", "ab" + family, 8, "ab"},
        {"a ZWJ sequence inside the limit", "ab" + family + "c", 10, "ab" + family},
        {"a flag across the limit", "x" + flag, 3, "x"},
        {"a flag inside the limit", "x" + flag + "y", 5, "x" + flag},
        {"a lone high surrogate is one character", "ab" + text(u"\xD83D") + "cd", 3, "ab" + text(u"\xD83D")},
    };
    for (const Case &c : cases) {
        const QString cut = platform::leftWholeCharacters(c.text, c.limit);
        EXPECT_EQ(cut, c.expected) << c.what;
        // The clamp is for the limit of -3: the empty result has size 0, which is above -3 but
        // within a limit of 0.
        EXPECT_LE(cut.size(), std::max<qsizetype>(c.limit, 0)) << c.what;
        // The boundary is the number of units the cut keeps, so both functions are held to the
        // same table. A limit below zero gives 0, and one past the end gives the text's size.
        EXPECT_EQ(platform::characterBoundaryAtOrBefore(c.text, c.limit), c.expected.size()) << c.what;
    }
}
