#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The bytes the editor and the keyboard exchange. A message is kept as the
// bytes after its F0 status, from the manufacturer byte through the closing
// F7: this is what travels in an MPEVENT, the transport adds the F0 on sending
// and the stream parser takes it off on receipt. "Data index" below is the
// position of a byte in that form.
namespace KeyboardProtocol {

constexpr quint8 ManufacturerId = 0x43;
constexpr quint8 EndOfExclusive = 0xF7;

// High nibble of data index 1; the low nibble is the device number, which
// the editor always sends as 0 and never compares.
enum MessageKind : quint8 {
    BulkDumpKind = 0,
    ParameterChangeKind = 1,
    BulkDumpRequestKind = 2,
    ParameterRequestKind = 3,
};

// Data indices of the fields every message starts with.
constexpr int ManufacturerIndex = 0;
constexpr int KindIndex = 1;
constexpr int ModelIdIndex = 2; // two bytes
constexpr int HeadLength = 4;   // manufacturer, kind, model id

// Data indices inside a parameter change / request.
constexpr int ParameterAddressIndex = 4; // three bytes
constexpr int ParameterValueIndex = 7;

// Data indices inside a bulk dump message: count, address, data, checksum.
constexpr int BulkCountIndex = 4;   // two bytes, 7 bits each
constexpr int BulkAddressIndex = 6; // three bytes
constexpr int BulkDataIndex = 9;
// Data bytes of a bulk message that are not payload: head, count, address,
// checksum and F7.
constexpr int BulkOverhead = BulkDataIndex + 2;

// High byte of the device addresses.
constexpr quint8 CurrentTemplateAddress = 0x0A;
constexpr quint8 BlockHeaderAddress = 0x0E;
constexpr quint8 BlockFooterAddress = 0x0F;
constexpr quint8 TemplateBlockAddress = 0x10; // + block number

constexpr int BlockCount = 2;
constexpr int Block0DataSize = 119;
constexpr int Block1DataSize = 13;

constexpr int TemplateNameLength = 13;
constexpr int VstiNameLength = 12;
constexpr int DisplayNameLength = 7;
constexpr int RemoteNumberLength = 4;
// Only 28 bits of a remote number travel.
constexpr int RemoteNumberMask = (1 << 28) - 1;

// The keyboard's model identifier, placed after the manufacturer byte.
struct DeviceId
{
    quint8 first = 0x7F;
    quint8 second = 0x09;
};

// A three-byte keyboard memory address.
struct DeviceAddress
{
    quint8 high = 0;
    quint8 middle = 0;
    quint8 low = 0;

    bool operator==(const DeviceAddress &other) const
    {
        return high == other.high && middle == other.middle && low == other.low;
    }
};

// Four 7-bit bytes, most significant first; bits above 28 are dropped.
QByteArray encodeRemoteNumber(int value);
// Reads four bytes as a 28-bit number, ignoring bit 7 of each.
int decodeRemoteNumber(const quint8 *bytes);

// A character's Latin-1 code when it is below 0x80, otherwise 00: a byte of
// 0x80 or more would be a status byte inside the message.
quint8 encodeCharacter(QChar character);
// The text's first fieldLength characters, filled up with spaces.
QByteArray encodeName(const QString &text, int fieldLength);
// A received byte as a Latin-1 character. Control codes (the editor itself
// sends 00 for characters it cannot send) become spaces: a name holding them
// could not be written to a bank file that reads back.
QChar decodeCharacter(quint8 byte);
// Every byte as decodeCharacter reads it, trailing spaces removed.
QString decodeName(const quint8 *bytes, int length);

// (-S) & 0x7F, S being the sum of the bytes with bit 7 cleared.
quint8 checksum(const quint8 *bytes, int count);
// A received bulk message is valid when its count, address, data and
// checksum bytes add up to a multiple of 128.
bool bulkChecksumOk(const quint8 *data, int length);

// Builders of whole messages (data index 0 through F7).
QByteArray parameterChange(DeviceId id, DeviceAddress address, const QByteArray &values);
QByteArray parameterRequest(DeviceId id, DeviceAddress address);
QByteArray bulkDumpRequest(DeviceId id, int block);
QByteArray bulkDumpMessage(DeviceId id, DeviceAddress address, const QByteArray &data);

} // namespace KeyboardProtocol
