/*
 * Checks the store that holds all banks, templates and knobs, addressed by the four parts of a
 * MemAddress. Integer and text accesses are routed separately, and an address that names no item
 * of the wanted kind gives null, an empty string or false. Setters return whether anything
 * changed, which for copies and swaps means comparing first. The tables of writes run in order
 * against one store, so a row's expected result can depend on the rows before it.
 */
#include "device/model/MemStore.h"

#include <gtest/gtest.h>

namespace {

// Exactly fills a knob's display name, which takes at most seven characters.
const QString Seven = QStringLiteral("ABCDEFG");

TEST(MemStore, StartsWithThreeUntitledBanksAndAppendsAvailableOnes)
{
    MemStore store;
    ASSERT_EQ(store.bankCount(), 3);
    // Only bank 0 starts available. Banks added later start available too, as the checks after the
    // loop show.
    const int expectedAvailable[] = {1, 0, 0};
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(store.bank(b)->bankName(), QStringLiteral("no title"));
        EXPECT_EQ(store.bank(b)->bankAvailableFlag().value(), expectedAvailable[b]) << b;
    }
    // appendBank returns the new bank's index, here 3 because banks 0 to 2 exist.
    EXPECT_EQ(store.appendBank(), 3);
    EXPECT_EQ(store.bank(3)->bankAvailableFlag().value(), 1);
    EXPECT_EQ(store.bank(3)->bankName(), QStringLiteral("no title"));
    EXPECT_EQ(store.bank(4), nullptr);
    EXPECT_EQ(store.bank(-1), nullptr);
    EXPECT_FALSE(store.isOnline());
    EXPECT_TRUE(store.autoSend());
}

struct IntWrite { MemAddress address; int value; bool changed; int stored; };

TEST(MemStore, IntegerWritesFollowRangesAndRouting)
{
    // The stored column matters most after a refusal: 128 is not clamped to the limit, the cell
    // keeps the 127 from the earlier row. Moving or removing a row can change what later rows must
    // return.
    const IntWrite cases[] = {
        {{0, 4, 2, 1}, 127, true, 127},             // ccNumber upper bound
        {{0, 4, 2, 1}, 127, false, 127},            // unchanged
        {{0, 4, 2, 1}, 128, false, 127},            // out of range keeps the old value
        {{0, 4, 7, 3}, 300000000, true, 300000000}, // remoteNumber upper bound
        {{0, 4, 7, 3}, 300000001, false, 300000000},
        {{1, 0, 0, 2}, 1, true, 1},                 // displayFormat
        {{1, 0, 9, -1}, 1, true, 1},                // controlType
        {{0, 32, -1, -1}, 2, false, 0},             // editFlag out of range reports false
        {{0, 32, -1, -1}, 1, true, 1},
        {{2, 33, -1, -1}, 1, true, 1},              // bankAvailableFlag
        {{0, 34, -1, -1}, 29, true, 29},            // currentTemplateNumber
        {{0, 34, -1, -1}, 30, false, 29},
        {{-2, -1, -1, -1}, 1, true, 1},             // isOnline
    };
    MemStore store;
    for (const IntWrite &c : cases) {
        EXPECT_EQ(store.setInt(c.address, c.value), c.changed) << c.address.templateIndex << "/" << c.value;
        // Stops the test here if the address has no cell, since the next line dereferences it.
        ASSERT_NE(store.intCell(c.address), nullptr);
        EXPECT_EQ(store.intCell(c.address)->value(), c.stored);
    }
    EXPECT_TRUE(store.isOnline());
}

TEST(MemStore, AddressesThatNameNoItemAreRefused)
{
    MemStore store;
    // Template indices 0 to 29 are templates and 30 to 34 are bank items, which need -1 in both
    // later parts. Knob items need a knob from 0 to 7.
    const MemAddress noItems[] = {
        {3, 0, 0, 1},     // bank that does not exist
        {-1, 0, 0, 1},    // no bank
        {0, 30, 0, 1},    // beyond the templates and bank items
        {0, 35, -1, -1},
        {0, 0, 8, 1},     // knob item of a knob outside 0..7
        {0, 0, -1, -1},   // template without an item
        {0, 34, 0, 1},    // bank item reached through a knob address
        {-3, -1, -1, -1}, // the VSTi path has no integer
    };
    for (const MemAddress &a : noItems)
        EXPECT_FALSE(store.setInt(a, 1)) << a.bankIndex << "," << a.templateIndex << "," << a.knobIndex;
    EXPECT_FALSE(store.setString(MemAddress(3, 0, 8, -1), QStringLiteral("x")));
    EXPECT_FALSE(store.setString(MemAddress(3, 30, -1, -1), QStringLiteral("x")));
    // Index 9 holds a template's controlType, a number, and combining it with item 0 does not turn
    // it into a knob's display name.
    EXPECT_FALSE(store.setString(MemAddress(0, 0, 9, 0), QStringLiteral("x")));
    EXPECT_FALSE(store.setString(MemAddress(-2, -1, -1, -1), QStringLiteral("x")));
    EXPECT_EQ(store.intCell(MemAddress(3, 0, 0, 1)), nullptr);
    EXPECT_EQ(store.intCell(MemAddress(0, 0, 8, 1)), nullptr);
    EXPECT_EQ(store.stringValue(MemAddress(5, 30, -1, -1)), QString());
    EXPECT_EQ(store.stringValue(MemAddress(0, 0, 9, 0)), QString());
    EXPECT_EQ(store.intCell(MemAddress(0, 30, -1, -1)), nullptr); // bankName has no cell
    // Any other address within a template reads as its controlType.
    EXPECT_EQ(store.intCell(MemAddress(0, 5, 8, -1)), store.intCell(MemAddress(0, 5, 9, -1)));
}

struct TextWrite { MemAddress address; QString text; bool changed; QString stored; };

TEST(MemStore, TextWritesFollowLengthsAndRouting)
{
    // Well above the seven characters allowed for a display name, to show that the limit belongs
    // to the item and not to text in general.
    const QString forty(40, QLatin1Char('n'));
    // A text that is too long is refused whole, not cut: the eight-character row leaves the
    // earlier seven in place. Only the VSTi path reports true for an unchanged text.
    const TextWrite cases[] = {
        {{0, 1, 3, 0}, Seven, true, Seven},
        {{0, 1, 3, 0}, Seven, false, Seven},
        {{0, 1, 3, 0}, QStringLiteral("ABCDEFGH"), false, Seven}, // longer than the display
        {{0, 1, 8, -1}, forty, true, forty},                      // templateName has no limit
        {{0, 1, 10, -1}, QStringLiteral("Synth"), true, QStringLiteral("Synth")},
        {{2, 30, -1, -1}, QStringLiteral("Mine"), true, QStringLiteral("Mine")},
        {{2, 31, -1, -1}, QStringLiteral("/tmp/a.xml"), true, QStringLiteral("/tmp/a.xml")},
        {{-3, -1, -1, -1}, QStringLiteral("/vst"), true, QStringLiteral("/vst")},
        {{-3, -1, -1, -1}, QStringLiteral("/vst"), true, QStringLiteral("/vst")}, // always reported
    };
    MemStore store;
    for (const TextWrite &c : cases) {
        EXPECT_EQ(store.setString(c.address, c.text), c.changed) << qPrintable(c.text);
        EXPECT_EQ(store.stringValue(c.address), c.stored);
    }
}

TEST(MemStore, BankNameAndFileNameAreReachedOnlyThroughTheirOwnAddress)
{
    // Keyboard data maps to (bank 0, template, knob, param); a template
    // index of 30 or 31 with item indices must not reach the bank's texts.
    MemStore store;
    // Each address has a bank text's index as its template but fills in at least one later part.
    // Routing by template index alone would accept all four.
    const MemAddress disguised[] = {{0, 31, 8, -1}, {0, 31, 0, 0}, {0, 30, 10, -1}, {0, 30, -1, 0}};
    for (const MemAddress &a : disguised)
        EXPECT_FALSE(store.setString(a, QStringLiteral("/etc/passwd")));
    EXPECT_EQ(store.stringValue(MemAddress(0, 31, -1, -1)), QString());
    EXPECT_EQ(store.stringValue(MemAddress(0, 30, -1, -1)), QStringLiteral("no title"));
}

TEST(MemStore, CopiesAndSwapsCompareBeforeChanging)
{
    MemStore store;
    // The arguments are source bank and template, then destination bank and template. The result
    // is false when both already hold the same data.
    EXPECT_FALSE(store.copyTemplate(0, 1, 0, 2)); // two fresh templates are equal
    store.setString(MemAddress(0, 1, 8, -1), QStringLiteral("Lead"));
    store.setInt(MemAddress(0, 1, 6, 3), 4242);
    EXPECT_TRUE(store.copyTemplate(0, 1, 2, 5));
    EXPECT_TRUE(store.bank(2)->templateAt(5).equals(store.bank(0)->templateAt(1)));
    // The first copy made the two templates equal, so repeating it has nothing to change.
    EXPECT_FALSE(store.copyTemplate(0, 1, 2, 5));

    EXPECT_TRUE(store.swapTemplates(0, 1, 0, 2));
    // The swap moved "Lead" from template 1 to template 2, and template 1 received the empty name
    // of the fresh one.
    EXPECT_EQ(store.stringValue(MemAddress(0, 2, 8, -1)), QStringLiteral("Lead"));
    EXPECT_EQ(store.stringValue(MemAddress(0, 1, 8, -1)), QString());
    EXPECT_FALSE(store.swapTemplates(0, 3, 0, 4));

    // The value 4242 was written to template 1, knob 6, and came to template 2 with the swap
    // above. This swap moves it on to knob 0, and knob 6 gets the 0 that was there.
    EXPECT_TRUE(store.swapKnobs(0, 2, 6, 0, 2, 0));
    EXPECT_EQ(store.intCell(MemAddress(0, 2, 0, 3))->value(), 4242);
    EXPECT_EQ(store.intCell(MemAddress(0, 2, 6, 3))->value(), 0);
    EXPECT_FALSE(store.swapKnobs(0, 2, 1, 0, 2, 2));

    // Indices outside the store change nothing.
    EXPECT_FALSE(store.copyTemplate(0, 2, 9, 0));
    EXPECT_FALSE(store.copyTemplate(0, 2, 0, 30));
    EXPECT_FALSE(store.swapTemplates(0, 2, 7, 1));
    EXPECT_FALSE(store.swapKnobs(0, 2, 0, 8, 0, 0));
    EXPECT_FALSE(store.swapKnobs(0, 2, 0, 0, 2, 8));
    // Copying or swapping with bank 12 must not create it, so the bank count stays 3.
    store.copyBank(0, 12);
    store.swapBanks(12, 0);
    EXPECT_EQ(store.bankCount(), 3);
}

TEST(MemStore, BankCopiesCarryEveryFieldAndEndAvailable)
{
    MemStore store;
    // Each field gets a value that differs from a fresh bank's, so a field left out of the copy
    // would show up below.
    store.setString(MemAddress(0, 30, -1, -1), QStringLiteral("Current"));
    store.setString(MemAddress(0, 31, -1, -1), QStringLiteral("/banks/current.xml"));
    store.setInt(MemAddress(0, 32, -1, -1), 1);
    store.setInt(MemAddress(0, 34, -1, -1), 7);
    // The last template and last knob, which a copy loop ending one step early would miss.
    store.setString(MemAddress(0, 29, 7, 0), Seven);

    store.copyBank(0, 1);
    const BankRecord *copy = store.bank(1);
    EXPECT_EQ(copy->bankName(), QStringLiteral("Current"));
    EXPECT_EQ(copy->fileName(), QStringLiteral("/banks/current.xml"));
    EXPECT_EQ(copy->editFlag().value(), 1);
    EXPECT_EQ(copy->currentTemplateNumber().value(), 7);
    EXPECT_EQ(copy->bankAvailableFlag().value(), 1);
    EXPECT_TRUE(copy->templateAt(29).equals(store.bank(0)->templateAt(29)));

    // Bank 2 starts unavailable; a swap leaves both banks available.
    store.swapBanks(2, 0);
    EXPECT_EQ(store.bank(2)->bankName(), QStringLiteral("Current"));
    EXPECT_EQ(store.bank(0)->bankName(), QStringLiteral("no title"));
    // Exchanging the flags like other fields would give bank 0 the 0 that bank 2 started with, so
    // this 1 shows that the swap sets the flag itself.
    EXPECT_EQ(store.bank(0)->bankAvailableFlag().value(), 1);
    EXPECT_EQ(store.bank(2)->bankAvailableFlag().value(), 1);
}

} // namespace
