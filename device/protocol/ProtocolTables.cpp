/*
 * Derives both placement tables from one list of items and uses them to translate between memory
 * items and keyboard addresses. Each row of that list gives a block, an offset and a size; the
 * address table combines block and offset, the layout table size and offset. Template numbers are
 * in neither table, as they travel in the middle address byte, so one set of entries serves every
 * template. Going back from an address works for any character of a name, and namePosition then
 * tells which one it was.
 */
#include "device/protocol/ProtocolTables.h"

namespace KeyboardProtocol {

namespace {

// The block 0 fields follow each other without gaps, so a changed length moves all later offsets:
// 0x15 plus eight names of 7 bytes is 0x4D, and eight remote numbers of 4 bytes lead on to 0x6D.
constexpr int TemplateNameOffset = 0x00;
constexpr int CcNumberOffset = 0x0D;
constexpr int DisplayNameOffset = 0x15;
constexpr int RemoteNumberOffset = 0x4D;
constexpr int DisplayFormatOffset = 0x6D;
constexpr int ControlTypeOffset = 0x75;
constexpr int VstiNameOffset = 0x00;

// One row per key: the block it lives in, its offset there and its size.
// Names take `size` consecutive bytes, one per character; a remote number
// takes four bytes but has a single parameter address.
struct ItemPlace
{
    quint16 key;
    int block;
    int offset;
    int size;
    // Kept apart from size because a remote number fills four bytes and yet gets one table entry.
    int characters; // entries the key holds
};

QVector<ItemPlace> itemPlaces()
{
    using M = MemAddress;
    QVector<ItemPlace> places;
    places.append({itemKey(M::TemplateNameItem, -1), 0, TemplateNameOffset, TemplateNameLength, TemplateNameLength});
    for (int k = 0; k < M::KnobCount; ++k)
        places.append({itemKey(k, M::CcNumberItem), 0, CcNumberOffset + k, 1, 1});
    for (int k = 0; k < M::KnobCount; ++k)
        places.append({itemKey(k, M::DisplayNameItem), 0, DisplayNameOffset + DisplayNameLength * k,
                       DisplayNameLength, DisplayNameLength});
    for (int k = 0; k < M::KnobCount; ++k)
        places.append({itemKey(k, M::RemoteNumberItem), 0, RemoteNumberOffset + RemoteNumberLength * k,
                       RemoteNumberLength, 1});
    for (int k = 0; k < M::KnobCount; ++k)
        places.append({itemKey(k, M::DisplayFormatItem), 0, DisplayFormatOffset + k, 1, 1});
    places.append({itemKey(M::ControlTypeItem, -1), 0, ControlTypeOffset, 1, 1});
    places.append({itemKey(M::VstiNameItem, -1), 1, VstiNameOffset, VstiNameLength, VstiNameLength});
    return places;
}

bool isTemplate(int templateIndex)
{
    return templateIndex >= 0 && templateIndex < MemAddress::TemplateCount;
}

} // namespace

quint16 itemKey(int knobIndex, int paramIndex)
{
    // A negative index becomes FF, so knob 2 without a param gives 0x02FF. An index of 255 would
    // give the same byte and could not be told from a missing one.
    const quint16 high = knobIndex < 0 ? NoIndexKeyByte : quint16(knobIndex & 0xFF);
    const quint16 low = paramIndex < 0 ? NoIndexKeyByte : quint16(paramIndex & 0xFF);
    return quint16(high << 8 | low);
}

quint16 itemKey(const MemAddress &address)
{
    return itemKey(address.knobIndex, address.paramIndex);
}

void buildParameterAddressTable(ItemTable &table)
{
    for (const ItemPlace &place : itemPlaces()) {
        const int high = TemplateBlockAddress + place.block;
        // The second character of knob 1's display name is at 0x15 + 7 + 1 = 0x1D in block 0,
        // which gives 0x101D. The block in the high byte keeps the two names at offset 0 apart,
        // 0x1000 and 0x1100.
        for (int i = 0; i < place.characters; ++i)
            table.append(place.key, quint16(high << 8 | (place.offset + i)));
    }
}

void buildBulkLayoutTable(ItemTable &table)
{
    for (const ItemPlace &place : itemPlaces()) {
        // Knob 1's remote number is stored as 0x0451: four bytes at offset 0x51.
        for (int i = 0; i < place.characters; ++i)
            table.append(place.key, quint16(place.size << 8 | (place.offset + i)));
    }
}

std::optional<DeviceAddress> deviceAddress(const ItemTable &parameterAddressTable, const MemAddress &address)
{
    if (address.bankIndex < 0)
        return std::nullopt;
    // This has to come before the template range test, because the item occupies the template
    // index's place in the address.
    if (address.isCurrentTemplateNumber())
        return DeviceAddress{CurrentTemplateAddress, 0, 0};
    if (!isTemplate(address.templateIndex))
        return std::nullopt;
    const std::optional<quint16> value = parameterAddressTable.value(itemKey(address));
    if (!value)
        return std::nullopt;
    // The table holds only the outer two bytes; the template goes between them. Knob 1's display
    // name in template 5 is at 10 05 1C.
    return DeviceAddress{quint8(*value >> 8), quint8(address.templateIndex), quint8(*value & 0xFF)};
}

std::optional<MemAddress> itemAtDeviceAddress(const ItemTable &parameterAddressTable, DeviceAddress address)
{
    if (address == DeviceAddress{CurrentTemplateAddress, 0, 0})
        return MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1);
    if (!isTemplate(address.middle))
        return std::nullopt;
    // The lookup covers all entries of a name, so 10 05 1E leads to the same item as 10 05 1C. A
    // remote number is found by its first byte's address only.
    const std::optional<quint16> key = parameterAddressTable.keyOf(quint16(address.high << 8 | address.low));
    if (!key)
        return std::nullopt;
    // FF turns back into -1, so the result equals the address from which itemKey made the key.
    const int knob = (*key >> 8) == NoIndexKeyByte ? -1 : (*key >> 8);
    const int param = (*key & 0xFF) == NoIndexKeyByte ? -1 : (*key & 0xFF);
    return MemAddress(0, address.middle, knob, param);
}

BulkPlace bulkLayout(const ItemTable &bulkLayoutTable, const MemAddress &address)
{
    const std::optional<quint16> value = bulkLayoutTable.value(itemKey(address));
    // A size of 0 tells the caller that the item has no place, since each item in the table has a
    // size of at least 1.
    if (!value)
        return BulkPlace{};
    return BulkPlace{*value >> 8, *value & 0xFF};
}

int nameFieldLength(const MemAddress &address)
{
    if (address.knobIndex == MemAddress::TemplateNameItem)
        return TemplateNameLength;
    if (address.knobIndex == MemAddress::VstiNameItem)
        return VstiNameLength;
    if (address.knobIndex >= 0 && address.knobIndex < MemAddress::KnobCount
        && address.paramIndex == MemAddress::DisplayNameItem)
        return DisplayNameLength;
    return 0;
}

// Expects a low byte that belongs to the item, as the range is not tested: for knob 1 a low byte
// of 0x1E gives 30 - 21 - 7 = 2, the third character.
int namePosition(const MemAddress &address, quint8 low)
{
    if (address.knobIndex == MemAddress::TemplateNameItem)
        return low - TemplateNameOffset;
    if (address.knobIndex == MemAddress::VstiNameItem)
        return low - VstiNameOffset;
    if (nameFieldLength(address) == DisplayNameLength)
        return low - DisplayNameOffset - DisplayNameLength * address.knobIndex;
    return -1;
}

} // namespace KeyboardProtocol
