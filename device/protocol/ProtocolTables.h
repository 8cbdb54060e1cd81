#pragma once

#include "device/model/MemAddress.h"
#include "device/protocol/ItemTable.h"
#include "device/protocol/KeyboardProtocol.h"

#include <optional>

// The two tables that place an item of the memory image on the keyboard: its
// parameter address (high byte * 256 + low byte) and its size and offset in a
// template block (size * 256 + offset). Both are keyed by itemKey; a name has
// one entry per character. memAPI builds them once and hands them to the
// encoder, the decoder and the port registry.
namespace KeyboardProtocol {

constexpr quint8 NoIndexKeyByte = 0xFF;

// Knob index in the high byte, parameter index in the low byte, 0xFF for -1.
quint16 itemKey(int knobIndex, int paramIndex);
quint16 itemKey(const MemAddress &address);

// Fill an empty table with its 106 entries for 35 keys.
void buildParameterAddressTable(ItemTable &table);
void buildBulkLayoutTable(ItemTable &table);

// The keyboard address of an item; for a name that of its first character.
// Nothing for items the keyboard does not hold (the bank's own items other
// than currentTemplateNumber, the online flag, the VSTi path) and for
// template indices outside 0..29.
std::optional<DeviceAddress> deviceAddress(const ItemTable &parameterAddressTable, const MemAddress &address);

// The bank-0 item at a keyboard address: 0A 00 00 is currentTemplateNumber,
// anything else is looked up among all entries. Nothing when the address is
// in neither table or names a template outside 0..29, so that keyboard data
// can never reach a bank's own items.
std::optional<MemAddress> itemAtDeviceAddress(const ItemTable &parameterAddressTable, DeviceAddress address);

struct BulkPlace
{
    int size = 0;
    int offset = 0;
};
// Size and offset of an item in its template block; (0, 0) for none.
BulkPlace bulkLayout(const ItemTable &bulkLayoutTable, const MemAddress &address);

// Field length of a name item (13, 12 or 7), 0 for any other item.
int nameFieldLength(const MemAddress &address);
// Position inside its name of the character at a received low address byte;
// -1 when the address is not a name's.
int namePosition(const MemAddress &address, quint8 low);

} // namespace KeyboardProtocol
