/*
 * Checks how a memory item's name becomes an index, and how that index and the caller's bank,
 * template and knob numbers become a four-part address. AddressTransTable supplies the
 * name-to-index map, and MemAddress reads it through a pointer set by its constructor or by
 * setTable. The routing tests compare all four parts at once, because a name may overwrite some
 * parts, clear others to -1 and leave the rest.
 */
#include "device/model/AddressTransTable.h"
#include "device/model/MemAddress.h"

#include <gtest/gtest.h>

namespace {

std::tuple<int, int, int, int> indices(const MemAddress &a)
{
    return {a.bankIndex, a.templateIndex, a.knobIndex, a.paramIndex};
}

TEST(AddressTransTable, HoldsTheFiftyFourNames)
{
    const AddressTransTable table;
    EXPECT_EQ(table.table().size(), 54);
    EXPECT_EQ(addressNames.table().value(QStringLiteral("currentTemplateNumber")), 34);
    EXPECT_EQ(addressNames.table().value(QStringLiteral("row30")), 30);
}

TEST(MemAddress, LookupResolvesNamesExactly)
{
    // A name the table lacks gives 0, the same result as cutoff, so callers cannot detect a
    // misspelt name from the index. An address without a table gives -1 instead, even for names
    // the table holds.
    const MemAddress address(&addressNames);
    struct Case { const char *name; int index; };
    const Case cases[] = {
        {"cutoff", 0}, {"Cutoff", 0} /* missing names give 0 */, {"none", -1},
        {"isOnline", -2}, {"VSTiPath", -3}, {"row17", 17}, {"vstiName", 10},
        {"remoteNumber", 3}, {"bankAvailableFlag", 33},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(address.lookup(c.name), c.index) << c.name;
        EXPECT_EQ(address.lookup(QString::fromLatin1(c.name)), c.index) << c.name;
    }
    EXPECT_EQ(MemAddress().lookup("cutoff"), -1);
    EXPECT_EQ(MemAddress().lookup("row3"), -1);
}

TEST(MemAddress, SetNamedRoutesTheIndexToTheRightPart)
{
    struct Case {
        MemAddress start; int bank, templ, knob; const char *name;
        std::tuple<int, int, int, int> expected;
    };
    // The index picks the part it lands in: 30 and above replaces the template, 8 to 10 the knob,
    // 0 to 3 the item, and -2 or -3 the bank. Parts after it become -1. Numbers passed as -1 keep
    // the start value, so {0, 7, 1, 3} with knob 4 and ccNumber gives {0, 7, 4, 1}.
    const Case cases[] = {
        {MemAddress(), 3, 5, 2, "bankName", {3, 30, -1, -1}},
        {MemAddress(), 3, 5, 2, "currentTemplateNumber", {3, 34, -1, -1}},
        {MemAddress(), 3, 5, 2, "vstiName", {3, 5, 10, -1}},
        {MemAddress(), 3, 5, 2, "templateName", {3, 5, 8, -1}},
        {MemAddress(), 3, 5, 2, "isOnline", {-2, -1, -1, -1}},
        {MemAddress(), 3, 5, 2, "VSTiPath", {-3, -1, -1, -1}},
        {MemAddress(), 3, 5, 2, "displayFormat", {3, 5, 2, 2}},
        {MemAddress(), 3, 5, 2, "unknownName", {3, 5, 2, 0}},
        {MemAddress(0, 7, 1, 3), -1, -1, 4, "ccNumber", {0, 7, 4, 1}},
        {MemAddress(0, 7, 1, 3), 2, -1, -1, "", {2, 7, 1, 3}},
    };
    for (const Case &c : cases) {
        MemAddress address = c.start;
        address.setTable(&addressNames);
        address.setNamed(c.bank, c.templ, c.knob, QString::fromLatin1(c.name));
        EXPECT_EQ(indices(address), c.expected) << c.name;
    }
}

TEST(MemAddress, SetKnobFieldSplitsKnobAndItem)
{
    struct Case { const char *text; std::tuple<int, int, int, int> expected; };
    // Empty pieces between slashes are skipped: "/level//displayName/" yields level, knob 3, and
    // displayName, item 0.
    const Case cases[] = {
        {"assign2/remoteNumber", {0, 5, 5, 3}},
        {"cutoff/ccNumber", {0, 5, 0, 1}},
        {"/level//displayName/", {0, 5, 3, 0}},
        {"pan", {0, 5, 2, 9}},  // knob alone: the item stays
        {"", {0, 5, 6, 9}},     // no text: knob and item stay
    };
    for (const Case &c : cases) {
        MemAddress address(1, 1, 6, 9);
        address.setTable(&addressNames);
        address.setKnobField(0, 5, QString::fromLatin1(c.text));
        EXPECT_EQ(indices(address), c.expected) << c.text;
    }
}

TEST(MemAddress, EqualityIgnoresTableAndAssignKeepsOwnTable)
{
    AddressTransTable other;
    MemAddress a(&addressNames);
    MemAddress b(&other);
    a.set(1, 2, 3, 0);
    b.set(1, 2, 3, 0);
    EXPECT_EQ(a, b);

    MemAddress c;
    c.assign(a);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c.table(), nullptr);
    // Components count from 0 in the order bank, template, knob, item, so 2 is the knob; 4 is past
    // the end and gives -1.
    EXPECT_EQ(c.component(2), 3);
    EXPECT_EQ(c.component(4), -1);
}

} // namespace
