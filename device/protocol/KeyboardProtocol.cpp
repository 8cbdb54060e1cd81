/*
 * Turns numbers, names and addresses into the keyboard's message bytes and back, without keeping
 * any state. The four message builders start from the same head and close with F7; whatever lies
 * between has to stay below 0x80, which is why numbers are split into 7-bit groups and characters
 * are filtered. The decoders take raw pointers and check no length, so the caller must know that
 * enough bytes are there.
 */
#include "device/protocol/KeyboardProtocol.h"

namespace KeyboardProtocol {

namespace {

constexpr quint8 Space = 0x20;

quint8 kindByte(MessageKind kind)
{
    // The kind moves to the high nibble: ParameterRequestKind (3) gives 0x30.
    return static_cast<quint8>(kind << 4); // device number 0
}

QByteArray messageHead(DeviceId id, MessageKind kind)
{
    QByteArray message;
    message.append(char(ManufacturerId));
    message.append(char(kindByte(kind)));
    message.append(char(id.first));
    message.append(char(id.second));
    return message;
}

void appendAddress(QByteArray &message, DeviceAddress address)
{
    message.append(char(address.high));
    message.append(char(address.middle));
    message.append(char(address.low));
}

} // namespace

QByteArray encodeRemoteNumber(int value)
{
    // 300 is 2 * 128 + 44 and becomes 00 00 02 2C. A negative value is cut to its low 28 bits, so
    // -1 becomes 7F 7F 7F 7F and decodes as 268435455.
    const quint32 bits = quint32(value) & quint32(RemoteNumberMask);
    QByteArray bytes(RemoteNumberLength, '\0');
    bytes[0] = char((bits >> 21) & 0x7F);
    bytes[1] = char((bits >> 14) & 0x7F);
    bytes[2] = char((bits >> 7) & 0x7F);
    bytes[3] = char(bits & 0x7F);
    return bytes;
}

int decodeRemoteNumber(const quint8 *bytes)
{
    return (int(bytes[0] & 0x7F) << 21) | (int(bytes[1] & 0x7F) << 14) | (int(bytes[2] & 0x7F) << 7)
           | int(bytes[3] & 0x7F);
}

quint8 encodeCharacter(QChar character)
{
    const ushort code = character.unicode();
    return code < 0x80 ? quint8(code) : quint8(0);
}

QByteArray encodeName(const QString &text, int fieldLength)
{
    // The field starts as all spaces, so a short text needs no padding step; a negative length
    // gives an empty result.
    QByteArray bytes(qMax(fieldLength, 0), char(Space));
    const int count = qMin(int(text.size()), int(bytes.size()));
    for (int i = 0; i < count; ++i)
        bytes[i] = char(encodeCharacter(text.at(i)));
    return bytes;
}

QChar decodeCharacter(quint8 byte)
{
    return byte < Space ? QChar(QLatin1Char(char(Space))) : QChar(QLatin1Char(char(byte)));
}

QString decodeName(const quint8 *bytes, int length)
{
    QString name;
    name.reserve(length);
    for (int i = 0; i < length; ++i)
        name.append(decodeCharacter(bytes[i]));
    int end = int(name.size());
    while (end > 0 && name.at(end - 1) == QLatin1Char(char(Space)))
        --end;
    name.truncate(end);
    return name;
}

quint8 checksum(const quint8 *bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i] & 0x7F;
    // The sum plus this byte is a multiple of 128. A sum of 0x8E (142) gives 0x72 (114), together
    // 256.
    return quint8((0u - sum) & 0x7F);
}

bool bulkChecksumOk(const quint8 *data, int length)
{
    // From the first count byte through the checksum, which sits before F7.
    if (length < BulkOverhead)
        return false;
    unsigned sum = 0;
    // The last index, length - 2, is the checksum itself. Bit 7 needs no clearing here because it
    // adds 128, which leaves the low seven bits of the sum alone.
    for (int i = BulkCountIndex; i <= length - 2; ++i)
        sum += data[i];
    return (sum & 0x7F) == 0;
}

QByteArray parameterChange(DeviceId id, DeviceAddress address, const QByteArray &values)
{
    QByteArray message = messageHead(id, ParameterChangeKind);
    appendAddress(message, address);
    message.append(values);
    message.append(char(EndOfExclusive));
    return message;
}

QByteArray parameterRequest(DeviceId id, DeviceAddress address)
{
    QByteArray message = messageHead(id, ParameterRequestKind);
    appendAddress(message, address);
    message.append(char(EndOfExclusive));
    return message;
}

QByteArray bulkDumpRequest(DeviceId id, int block)
{
    QByteArray message = messageHead(id, BulkDumpRequestKind);
    appendAddress(message, DeviceAddress{BlockHeaderAddress, quint8(block), 0});
    message.append(char(EndOfExclusive));
    return message;
}

QByteArray bulkDumpMessage(DeviceId id, DeviceAddress address, const QByteArray &data)
{
    QByteArray message = messageHead(id, BulkDumpKind);
    // The overhead counts the checksum and F7 too, so the later appends fit in the reserved space.
    message.reserve(BulkOverhead + data.size());
    const int count = int(data.size());
    // The count covers the data alone, high seven bits first: 119 bytes are written as 00 77.
    message.append(char((count >> 7) & 0x7F));
    message.append(char(count & 0x7F));
    appendAddress(message, address);
    message.append(data);
    const auto *bytes = reinterpret_cast<const quint8 *>(message.constData());
    // The size is read before the checksum is appended, so the sum runs from the first count byte
    // to the last data byte and leaves out the head.
    message.append(char(checksum(bytes + BulkCountIndex, int(message.size()) - BulkCountIndex)));
    message.append(char(EndOfExclusive));
    return message;
}

} // namespace KeyboardProtocol
