/*
 * Pins down the contracts of the small base types: strings that switch between narrow and wide
 * storage, 16-byte ids, interned names, an atomic add, a growable array and text comparison.
 * Several tests are order-dependent, because reading a String in its other form changes the object
 * and array steps build on earlier ones. Edge cases return a neutral value, such as false, zero or
 * a shared zero element.
 */
#include "extension/base/AtomicAdd.h"
#include "extension/base/FUID.h"
#include "extension/base/InternedNames.h"
#include "extension/base/String.h"
#include "extension/base/TArray.h"
#include "extension/base/TextCompare.h"

#include <gtest/gtest.h>

#include <string>

TEST(String, AskingForTheOtherFormConvertsInPlace)
{
    String text("abc");
    EXPECT_FALSE(text.isWide());
    // The accessor itself converts, so isWide is true afterwards. A pointer taken earlier from the
    // other form must not be kept across such a call.
    EXPECT_EQ(std::u16string(text.wideText()), u"abc");
    EXPECT_TRUE(text.isWide());
    EXPECT_EQ(text.length(), 3);
    // Reading a narrow character converts the text back, which is why isWide is false on the next
    // line. Indexes outside the text give 0.
    EXPECT_EQ(text.narrowCharAt(1), 'b');
    EXPECT_FALSE(text.isWide());
    EXPECT_EQ(text.narrowCharAt(5), 0);
    EXPECT_EQ(text.narrowCharAt(-1), 0);

    ConstString view("abc");
    // A ConstString does not convert. Asking a narrow view for wide text gives the zero character
    // and a readable empty text, not a null pointer.
    EXPECT_EQ(view.wideCharAt(0), 0);
    EXPECT_EQ(view.wideText()[0], 0);
}

TEST(String, EmptyTextBecomesWideWithoutABuffer)
{
    String empty("");
    EXPECT_TRUE(empty.makeWide(0));
    EXPECT_TRUE(empty.isWide());
    // Only the form changes when there are no characters, so code using rawData has to accept null
    // for an empty String.
    EXPECT_EQ(empty.rawData(), nullptr);
    EXPECT_EQ(empty.length(), 0);
}

TEST(String, MaximumLengthAndMeasuring)
{
    // The number is an upper limit: six characters are cut to 3, while "ab" with a limit of 5
    // still ends at its terminator.
    EXPECT_STREQ(String("abcdef", 3).narrowText(), "abc");
    EXPECT_STREQ(String("ab", 5).narrowText(), "ab");
    EXPECT_EQ(String("abcdef", 4, false).length(), 4);
    EXPECT_EQ(String(static_cast<const char*>(nullptr)).length(), 0);
    EXPECT_EQ(std::u16string(String(u"wide text", 4).wideText()), u"wide");
}

TEST(String, SystemCodePageIsWindows1252)
{
    // The euro sign has the single byte 0x80 in this code page and U+00E9 has 0xE9. U+65E5 has no
    // byte there and turns into a question mark instead of failing the conversion.
    String text(u"\u20AC \u00E9 \u65E5");
    EXPECT_STREQ(text.narrowText(), "\x80 \xE9 ?");

    // Bytes 0x80 to 0x9F are where this code page differs from Latin-1: 0x80 must become U+20AC
    // and 0x9F U+0178, whereas 0xFF keeps its value.
    String back("\x80\x9F\xFF");
    EXPECT_EQ(std::u16string(back.wideText()), u"\u20AC\u0178\u00FF");
}

TEST(String, OtherCodePagesReencodeAndRefuseInvalidInput)
{
    String text("caf\xE9");
    // The text is already narrow, yet its bytes change: 0xE9 is read in the system code page and
    // written as the UTF-8 pair C3 A9.
    EXPECT_TRUE(text.makeNarrow(String::kUtf8CodePage));
    EXPECT_STREQ(text.narrowText(), "caf\xC3\xA9");

    // 0xC3 opens a two-byte UTF-8 sequence, but "(" cannot continue one. The refused conversion
    // leaves both the form and the two bytes as they were.
    String broken("\xC3(");
    EXPECT_FALSE(broken.makeWide(String::kUtf8CodePage));
    EXPECT_FALSE(broken.isWide());
    EXPECT_EQ(broken.length(), 2);

    // No system has a code page 54321.
    String unknown("abc");
    EXPECT_FALSE(unknown.makeWide(54321));
    EXPECT_FALSE(unknown.isWide());
}

TEST(String, SetBufferLengthFillsWithBlanksAndShrinks)
{
    String text("ab");
    // Reserving room and declaring the length are separate steps. The last argument fills the
    // added room with blanks, so setLength(5) exposes three of them after "ab".
    ASSERT_TRUE(text.setBufferLength(5, false, true));
    text.setLength(5);
    EXPECT_STREQ(text.narrowText(), "ab   ");
    ASSERT_TRUE(text.setBufferLength(1, false, false));
    text.setLength(1);
    EXPECT_STREQ(text.narrowText(), "a");
    // A length of zero drops the buffer and can change the form in the same call.
    ASSERT_TRUE(text.setBufferLength(0, true, false));
    EXPECT_TRUE(text.isWide());
    EXPECT_EQ(text.rawData(), nullptr);
}

TEST(FUID, RegistryFormKeepsTheWindowsByteLayout)
{
    // The first three fields are stored low byte first, so 0x83850D7B becomes 7B 0D 85 83 and
    // 0xC120 becomes 20 C1. The last eight bytes keep their written order.
    const FUID fromRegistry(0x83850D7B, 0xC120, 0x11D8, 0xA1, 0x43, 0x00, 0x0A, 0x95, 0x9B, 0x31, 0xC6);
    const uint8_t bytes[16] = {0x7B, 0x0D, 0x85, 0x83, 0x20, 0xC1, 0xD8, 0x11,
                               0xA1, 0x43, 0x00, 0x0A, 0x95, 0x9B, 0x31, 0xC6};
    EXPECT_TRUE(fromRegistry.equals(bytes));
    EXPECT_EQ(FUID(bytes), fromRegistry);
    EXPECT_EQ(FUID::fromBytes(bytes), fromRegistry);
    EXPECT_NE(FUID(), fromRegistry);
    EXPECT_FALSE(fromRegistry.equals(nullptr));
}

TEST(InternedNames, SameAddressGivesSameCopy)
{
    static const char name[] = "Knob1";
    const char16_t* first = internName(name);
    EXPECT_EQ(std::u16string(first), u"Knob1");
    // Pointers are compared here, not text: the second call has to return the very same copy.
    EXPECT_EQ(internName(name), first);
    EXPECT_EQ(internName(nullptr), nullptr);
}

TEST(AtomicAdd, ReturnsTheNewValue)
{
    std::atomic<int32_t> counter{1};
    // The result is the value after the addition, 1 - 1 = 0, where std::atomic's fetch_add would
    // return the old 1.
    EXPECT_EQ(atomicAdd(counter, -1), 0);
    EXPECT_EQ(atomicAdd(counter, 5), 5);
}

TEST(TArray, CapacityFollowsTheGrowthStep)
{
    struct Case {
        int32_t step;
        std::vector<int32_t> capacities; // after each of the first adds that change it
    };
    for (const Case& c : {Case{10, {10, 20, 30}}, Case{TArrayBase<int>::kDoubling, {10, 20, 40}}}) {
        TArray<int> array(0, c.step);
        std::vector<int32_t> seen;
        // Twenty-one adds reach the second growth: the 11th raises 10 to 20, and the 21st raises
        // 20 to 30 with a step of 10 or to 40 when doubling.
        for (int i = 0; i < 21; ++i) {
            ASSERT_TRUE(array.add(i));
            if (seen.empty() || seen.back() != array.capacity())
                seen.push_back(array.capacity());
        }
        EXPECT_EQ(seen, c.capacities) << "step " << c.step;
        EXPECT_EQ(*array.at(20), 20);
    }
    // A step of 0 fixes the capacity at 2. The third add is refused and the size stays as it was.
    TArray<int> fixed(2, 0);
    EXPECT_TRUE(fixed.add(1));
    EXPECT_TRUE(fixed.add(2));
    EXPECT_FALSE(fixed.add(3));
    EXPECT_EQ(fixed.size(), 2);
}

TEST(TArray, RemovalLeavesTheZeroElementBehind)
{
    int a = 1, b = 2;
    TArray<int*> array;
    ASSERT_TRUE(array.add(&a));
    EXPECT_TRUE(array.removeAt(0));
    EXPECT_EQ(array.size(), 0);
    // at never returns null for a bad index. It points to a shared zero element, so the result can
    // be dereferenced, and the next line shows that different bad indexes give the same address.
    EXPECT_EQ(*array.at(0), nullptr);
    EXPECT_EQ(array.at(0), array.at(-1));
    EXPECT_FALSE(array.removeAt(0));

    array.add(&a);
    array.add(&b);
    array.add(&a);
    EXPECT_EQ(array.countOf(&a), 2);
    // Only the first match goes: a, b, a becomes b, a, which puts b at index 0.
    EXPECT_TRUE(array.remove(&a));
    EXPECT_EQ(array.indexOf(&b), 0);
    EXPECT_FALSE(array.remove(nullptr));
    EXPECT_TRUE(array.insertAt(0, &a));
    // The array holds three elements by now, so inserting at 5 would leave a gap.
    EXPECT_FALSE(array.insertAt(5, &a));
    EXPECT_EQ(*array.at(0), &a);
}

TEST(TArray, IteratorWalksAndRemoves)
{
    TArray<int> array;
    for (int i = 1; i <= 3; ++i)
        array.add(i);
    // The caller owns the iterator that makeIterator returns.
    std::unique_ptr<TIterator<int>> iterator(array.makeIterator());
    std::vector<int> walked;
    while (!iterator->atEnd())
        walked.push_back(*iterator->next());
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
    // Past the end, next returns the array's zero element rather than null, so a loop has to test
    // atEnd and not the pointer.
    EXPECT_EQ(iterator->next(), array.at(-1));

    iterator->toLast();
    EXPECT_EQ(*iterator->current(), 3);
    iterator->toFirst();
    // Removal acts on the iterator's current position, hence toFirst before it. Removing 1 moves 2
    // to the front.
    EXPECT_TRUE(array.removeCurrent(*iterator));
    EXPECT_EQ(*array.at(0), 2);

    TArray<int> other;
    // An iterator made by another array is refused.
    EXPECT_FALSE(other.removeCurrent(*iterator));
    // Lowering the capacity below the size drops elements: 2 and 3 remain, and only one fits. The
    // later clear empties the array but keeps its capacity.
    array.setCapacity(1);
    EXPECT_EQ(array.size(), 1);
    array.clear();
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.capacity(), 1);
}

TEST(TextCompare, ComparisonsAndNumbers)
{
    EXPECT_TRUE(equalsText("Tolvex QZ-2", "TOLVEX qz-2", true));
    EXPECT_FALSE(equalsText("Tolvex QZ-2", "TOLVEX qz-2", false));
    // Null differs even from empty text.
    EXPECT_FALSE(equalsText(nullptr, "", true));
    EXPECT_TRUE(containsText("xx Tolvex", "tolvex", true));
    EXPECT_FALSE(containsText("Tol", "Tolvex", true));
    EXPECT_TRUE(containsWide(u"OSTRIK 5", u"Ostrik", true));
    EXPECT_FALSE(containsWide(u"OSTRIK 5", u"Ostrik", false));
    EXPECT_TRUE(equalsWide(u"abc", u"abc", false));
    EXPECT_FALSE(equalsWide(u"abc", u"abcd", false));

    struct Case {
        const char16_t* text;
        bool hex;
        int32_t value;
    };
    // Parsing skips leading blanks, stops at the first character that is no digit and gives 0 when
    // there is none. Values beyond 32 bits stick at the nearest limit. The smallest one is written
    // as a subtraction because 2147483648 does not fit an int.
    for (const Case& c : {Case{u"7beta", false, 7}, Case{u"  -12", false, -12}, Case{u"x1", false, 0},
                          Case{u"0x1F", true, 31}, Case{u"ff", true, 255}, Case{nullptr, false, 0},
                          Case{u"99999999999", false, 2147483647}, Case{u"-99999999999", false, -2147483647 - 1}})
        EXPECT_EQ(parseInteger(c.text, c.hex), c.value);

    const uint8_t header[] = {0xF0, 0x43, 0x10, 0x7F, 0x09};
    const uint8_t message[] = {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x08, 0xF7};
    EXPECT_TRUE(hasHeader(header, message, 5));
    EXPECT_FALSE(hasHeader(header, message + 1, 5));
    // A length of 0 counts as no match, although comparing zero bytes would find no difference.
    EXPECT_FALSE(hasHeader(header, message, 0));
    EXPECT_FALSE(hasHeader(nullptr, message, 5));
}
