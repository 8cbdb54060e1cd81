/*
 * Checks the two lookup tables that tie a keyboard item to its place in the device's memory and in
 * a bulk block. The fixture builds both tables anew for each test, and the tests then read them
 * through the protocol functions in both directions, from item to address and from address back to
 * item. Both tables share one key made of knob and parameter index. The template is not part of
 * that key; it travels separately, as the middle byte of the device address.
 */
#include "device/protocol/ProtocolTables.h"

#include <gtest/gtest.h>

using namespace KeyboardProtocol;

namespace {

class ProtocolTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildParameterAddressTable(parameterAddresses);
        buildBulkLayoutTable(bulkLayouts);
    }

    ItemTable parameterAddresses;
    ItemTable bulkLayouts;
};

// Every item the keyboard holds, one address per item in template 0.
QVector<MemAddress> keyboardItems()
{
    // Three items belong to the template as a whole and use parameter -1. With four parameters on
    // each of 8 knobs that makes 3 + 4 * 8 = 35, the key count the tables must show.
    QVector<MemAddress> items;
    items.append(MemAddress(0, 0, MemAddress::TemplateNameItem, -1));
    items.append(MemAddress(0, 0, MemAddress::ControlTypeItem, -1));
    items.append(MemAddress(0, 0, MemAddress::VstiNameItem, -1));
    for (int knob = 0; knob < MemAddress::KnobCount; ++knob) {
        // The bound is inclusive because RemoteNumberItem, index 3, is itself a parameter of the
        // knob.
        for (int param = 0; param <= MemAddress::RemoteNumberItem; ++param)
            items.append(MemAddress(0, 0, knob, param));
    }
    return items;
}

} // namespace

TEST_F(ProtocolTablesTest, BothTablesHold106EntriesFor35Keys)
{
    for (const ItemTable *table : {&parameterAddresses, &bulkLayouts}) {
        // Names take one entry per character: 13 for the template name, 12 for the VSTi name and 7
        // for each display name. So 13 + 12 + 1 for the control type, plus 8 * (7 + 3) for the
        // knobs, gives 106.
        EXPECT_EQ(table->size(), 106);
        EXPECT_EQ(table->keyCount(), 35);
    }
}

TEST_F(ProtocolTablesTest, KeyLookupYieldsTheFirstCharactersEntry)
{
    struct Case
    {
        int knob;
        int param;
        int entries;
        quint16 address;
        // The high byte is the size and the low byte the offset, so 0x072A means 7 bytes from
        // 0x2A.
        quint16 layout;
    };
    const Case cases[] = {
        {MemAddress::TemplateNameItem, -1, 13, 0x1000, 0x0D00},
        {0, MemAddress::CcNumberItem, 1, 0x100D, 0x010D},
        {7, MemAddress::CcNumberItem, 1, 0x1014, 0x0114},
        {3, MemAddress::DisplayNameItem, 7, 0x102A, 0x072A},
        {7, MemAddress::DisplayNameItem, 7, 0x1046, 0x0746},
        {7, MemAddress::RemoteNumberItem, 1, 0x1069, 0x0469},
        {0, MemAddress::DisplayFormatItem, 1, 0x106D, 0x016D},
        {MemAddress::ControlTypeItem, -1, 1, 0x1075, 0x0175},
        {MemAddress::VstiNameItem, -1, 12, 0x1100, 0x0C00},
    };
    for (const Case &c : cases) {
        const quint16 key = itemKey(c.knob, c.param);
        EXPECT_EQ(parameterAddresses.values(key).size(), c.entries) << std::hex << key;
        // A name has several entries under one key, and value() has to return the lowest address,
        // since character positions are counted from it.
        EXPECT_EQ(parameterAddresses.value(key), c.address) << std::hex << key;
        EXPECT_EQ(bulkLayouts.value(key), c.layout) << std::hex << key;
    }
    // The knob index fills the high byte and the parameter the low byte, where -1 becomes FF.
    EXPECT_EQ(itemKey(MemAddress::TemplateNameItem, -1), 0x08FF);
    EXPECT_EQ(itemKey(3, MemAddress::RemoteNumberItem), 0x0303);
}

TEST_F(ProtocolTablesTest, OnlyKeyboardItemsHaveADeviceAddress)
{
    struct Case
    {
        // The bank plays no part in the result: the current template number has the same address
        // for banks 0 and 5. An item is refused for its template index even when knob and
        // parameter are valid, and knob index 8 with parameter 0 is refused because its key is
        // 0x0800, not the template name's 0x08FF.
        MemAddress address;
        bool hasAddress;
        DeviceAddress expected;
    };
    const Case cases[] = {
        {MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1), true, {0x0A, 0, 0}},
        {MemAddress(5, MemAddress::CurrentTemplateNumberItem, -1, -1), true, {0x0A, 0, 0}},
        {MemAddress(0, 12, 2, MemAddress::CcNumberItem), true, {0x10, 12, 0x0F}},
        {MemAddress(0, 29, MemAddress::VstiNameItem, -1), true, {0x11, 29, 0x00}},
        {MemAddress(0, 5, 7, MemAddress::RemoteNumberItem), true, {0x10, 5, 0x69}},
        {MemAddress(0, MemAddress::EditFlagItem, -1, -1), false, {}},
        {MemAddress(0, MemAddress::BankAvailableFlagItem, -1, -1), false, {}},
        {MemAddress(0, MemAddress::BankNameItem, -1, -1), false, {}},
        {MemAddress(0, MemAddress::FileNameItem, -1, -1), false, {}},
        {MemAddress(MemAddress::OnlineBank, -1, -1, -1), false, {}},
        {MemAddress(MemAddress::VSTiPathBank, -1, -1, -1), false, {}},
        {MemAddress(0, MemAddress::FileNameItem, 0, MemAddress::DisplayNameItem), false, {}},
        {MemAddress(0, 3, 8, 0), false, {}},
    };
    for (const Case &c : cases) {
        const std::optional<DeviceAddress> address = deviceAddress(parameterAddresses, c.address);
        // Has to be an ASSERT, which leaves the test on a mismatch, because the lines below
        // dereference the optional.
        ASSERT_EQ(address.has_value(), c.hasAddress) << c.address.templateIndex << "/" << c.address.knobIndex;
        if (c.hasAddress) {
            EXPECT_EQ(address->high, c.expected.high);
            EXPECT_EQ(address->middle, c.expected.middle);
            EXPECT_EQ(address->low, c.expected.low);
        }
    }
}

TEST_F(ProtocolTablesTest, EveryCharacterAddressLeadsBackToItsItemAndPosition)
{
    for (const MemAddress &base : keyboardItems()) {
        // 29 is the highest template index used here; 30 is refused as a device address in the
        // next test.
        for (int templ : {0, 17, 29}) {
            MemAddress item = base;
            item.templateIndex = templ;
            const std::optional<DeviceAddress> first = deviceAddress(parameterAddresses, item);
            ASSERT_TRUE(first.has_value());
            // Items without a name length still get one pass, so their single address is checked
            // too.
            const int characters = qMax(nameFieldLength(item), 1);
            for (int i = 0; i < characters; ++i) {
                // The template stays in the middle byte while the characters advance the low byte.
                const DeviceAddress at{first->high, first->middle, quint8(first->low + i)};
                const std::optional<MemAddress> found = itemAtDeviceAddress(parameterAddresses, at);
                ASSERT_TRUE(found.has_value());
                EXPECT_EQ(*found, item) << item.knobIndex << "/" << item.paramIndex << " char " << i;
                if (item.isStringItem()) {
                    EXPECT_EQ(namePosition(*found, at.low), i);
                }
            }
        }
    }
}

TEST_F(ProtocolTablesTest, AddressesOutsideTheTablesNameNoItem)
{
    struct Case
    {
        DeviceAddress address;
        bool found;
        MemAddress expected;
    };
    const Case cases[] = {
        {{0x0A, 0, 0}, true, MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1)},
        {{0x10, 4, 0x2D}, true, MemAddress(0, 4, 3, MemAddress::DisplayNameItem)},
        {{0x0A, 1, 0}, false, {}},
        {{0x10, 0, 0x76}, false, {}}, // the block's trailing 00
        {{0x10, 0, 0x4E}, false, {}}, // inside a remote number
        {{0x11, 0, 0x0C}, false, {}},
        {{0x12, 0, 0x00}, false, {}},
        {{0x10, 30, 0x00}, false, {}}, // would be a bank's own item
        {{0x10, 0x7F, 0x0D}, false, {}},
    };
    for (const Case &c : cases) {
        const std::optional<MemAddress> found = itemAtDeviceAddress(parameterAddresses, c.address);
        ASSERT_EQ(found.has_value(), c.found) << int(c.address.high) << " " << int(c.address.middle) << " "
                                              << int(c.address.low);
        if (c.found) {
            EXPECT_EQ(*found, c.expected);
        }
    }
    // The display name of knob 3 starts at 0x2A, so 0x2D is position 3, counted from 0.
    EXPECT_EQ(namePosition(MemAddress(0, 4, 3, MemAddress::DisplayNameItem), 0x2D), 3);
}

TEST_F(ProtocolTablesTest, BulkLayoutGivesSizeAndFirstOffset)
{
    struct Case
    {
        MemAddress address;
        int size;
        // Counted within the item's own block, which is why the template name and the VSTi name
        // both start at 0.
        int offset;
    };
    const Case cases[] = {
        {MemAddress(2, 0, MemAddress::TemplateNameItem, -1), 13, 0x00},
        {MemAddress(2, 0, 0, MemAddress::DisplayNameItem), 7, 0x15},
        {MemAddress(2, 0, 7, MemAddress::RemoteNumberItem), 4, 0x69},
        {MemAddress(2, 0, MemAddress::ControlTypeItem, -1), 1, 0x75},
        {MemAddress(2, 0, MemAddress::VstiNameItem, -1), 12, 0x00},
        {MemAddress(2, MemAddress::EditFlagItem, -1, -1), 0, 0},
    };
    for (const Case &c : cases) {
        // An item with no place in a bulk block, such as the edit flag, gives size 0 and offset 0.
        // Only the size tells this apart from a real item at offset 0.
        const BulkPlace place = bulkLayout(bulkLayouts, c.address);
        EXPECT_EQ(place.size, c.size) << c.address.knobIndex << "/" << c.address.paramIndex;
        EXPECT_EQ(place.offset, c.offset) << c.address.knobIndex << "/" << c.address.paramIndex;
    }
}
