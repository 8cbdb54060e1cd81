/*
 * Checks the messages KeyboardProtocol builds and the fields it encodes and decodes against fixed
 * byte strings. Built messages start after the F0, which wire() puts in front for comparison. The
 * later tests take single fields, first remote numbers and then names, and the last one combines
 * both in a bulk message to test its checksum.
 */
#include "device/protocol/KeyboardProtocol.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace KeyboardProtocol;

namespace {

// Wire form: the F0 the transport adds, then the message.
QByteArray wire(const QByteArray &message)
{
    return QByteArray(1, char(0xF0)) + message;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The pointer is valid as long as the array lives unchanged. A temporary such as hex(...) lasts to
// the end of the full expression, which is enough for a direct call.
const quint8 *bytes(const QByteArray &array)
{
    return reinterpret_cast<const quint8 *>(array.constData());
}

} // namespace

TEST(KeyboardProtocol, BuildsTheKeyboardsByteStrings)
{
    const DeviceId id;
    struct Case
    {
        const char *what;
        QByteArray message;
        const char *expected;
    };
    // In the bulk messages the byte before F7 brings the sum from the count bytes onwards to a
    // multiple of 0x80: 0E + 00 + 00 + 72 is 80 for block 0, and 0E + 01 + 00 + 71 is 80 for block
    // 1.
    const Case cases[] = {
        {"block-0 header", bulkDumpMessage(id, {BlockHeaderAddress, 0, 0}, {}), "F0 43 00 7F 09 00 00 0E 00 00 72 F7"},
        {"block-1 header", bulkDumpMessage(id, {BlockHeaderAddress, 1, 0}, {}), "F0 43 00 7F 09 00 00 0E 01 00 71 F7"},
        {"block-0 footer", bulkDumpMessage(id, {BlockFooterAddress, 0, 0}, {}), "F0 43 00 7F 09 00 00 0F 00 00 71 F7"},
        {"block-1 footer", bulkDumpMessage(id, {BlockFooterAddress, 1, 0}, {}), "F0 43 00 7F 09 00 00 0F 01 00 70 F7"},
        {"dump request of block 1", bulkDumpRequest(id, 1), "F0 43 20 7F 09 0E 01 00 F7"},
        {"template-number request", parameterRequest(id, {CurrentTemplateAddress, 0, 0}), "F0 43 30 7F 09 0A 00 00 F7"},
        {"remote number 300000000, knob 7, template 5",
         parameterChange(id, {0x10, 5, 0x69}, encodeRemoteNumber(300000000)), "F0 43 10 7F 09 10 05 69 0F 06 46 00 F7"},
        {"ccNumber 74, knob 2, template 12", parameterChange(id, {0x10, 12, 0x0F}, QByteArray(1, char(74))),
         "F0 43 10 7F 09 10 0C 0F 4A F7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wire(c.message).toHex(' ').toUpper(), hex(c.expected).toHex(' ').toUpper()) << c.what;
}

TEST(KeyboardProtocol, RemoteNumberTravelsAs28Bits)
{
    struct Case
    {
        int value;
        int received;
    };
    // Four bytes of seven bits each carry the value, so higher bits are lost: 1 << 28 comes back
    // as 0, and 300000000 as 31564544, sent as 0F 06 46 00.
    const Case cases[] = {
        {0, 0}, {127, 127}, {128, 128}, {(1 << 28) - 1, (1 << 28) - 1}, {1 << 28, 0}, {300000000, 300000000 - (1 << 28)},
    };
    for (const Case &c : cases) {
        const QByteArray encoded = encodeRemoteNumber(c.value);
        ASSERT_EQ(encoded.size(), RemoteNumberLength);
        for (char byte : encoded)
            EXPECT_LT(quint8(byte), 0x80) << c.value;
        EXPECT_EQ(decodeRemoteNumber(bytes(encoded)), c.received) << c.value;
    }
    // Bit 7 of a received byte is ignored.
    EXPECT_EQ(decodeRemoteNumber(bytes(hex("81 80 80 FF"))), (1 << 21) | 0x7F);
}

TEST(KeyboardProtocol, NamesAreFilledWithSpacesAndKeepEveryByteBelow0x80)
{
    EXPECT_EQ(encodeName("Ab", TemplateNameLength), hex("41 62 20 20 20 20 20 20 20 20 20 20 20"));
    EXPECT_EQ(encodeName("Cutoff-Long", DisplayNameLength), QByteArray("Cutoff-"));
    // Latin-1 letters above 0x7F and characters outside Latin-1 both go as 00.
    EXPECT_EQ(encodeName(QString::fromUtf8("a\xC3\xA9\xE2\x82\xAC\x7F"), 5), hex("61 00 00 7F 20"));
    EXPECT_EQ(encodeName(QString(), 3), QByteArray("   "));
}

TEST(KeyboardProtocol, ReceivedNamesLoseOnlyTrailingSpaces)
{
    const QByteArray field = hex("41 20 42 E9 20 20 20");
    EXPECT_EQ(decodeName(bytes(field), int(field.size())), QString::fromUtf8("A B\xC3\xA9"));
    // Control codes, such as the 00 sent for characters the keyboard lacks,
    // come back as spaces so the name stays writable to a bank file.
    const QByteArray controls = hex("41 00 1F 42 00 00");
    // The two trailing 00 bytes become spaces first and are then trimmed, while the 00 and 1F
    // between the letters remain as two spaces.
    EXPECT_EQ(decodeName(bytes(controls), int(controls.size())), QString("A  B"));
    const QByteArray blank("       ");
    EXPECT_EQ(decodeName(bytes(blank), int(blank.size())), QString());
}

TEST(KeyboardProtocol, BulkChecksumAcceptsOnlyIntactMessages)
{
    const QByteArray data = encodeName("Checksum test", TemplateNameLength) + encodeRemoteNumber(123456789);
    const QByteArray message = bulkDumpMessage(DeviceId(), {0x10, 29, 0}, data);
    ASSERT_EQ(message.size(), BulkOverhead + data.size());
    EXPECT_TRUE(bulkChecksumOk(bytes(message), int(message.size())));

    // Covers the count, address, data and checksum bytes and stops before the closing F7. Flipping
    // the lowest bit shifts the sum by one, so it can no longer be a multiple of 128.
    for (int i = BulkCountIndex; i < message.size() - 1; ++i) {
        QByteArray damaged = message;
        damaged[i] = char(quint8(damaged[i]) ^ 0x01);
        EXPECT_FALSE(bulkChecksumOk(bytes(damaged), int(damaged.size()))) << "byte " << i;
    }
    // The bytes are intact here; the stated length alone, one short of an empty bulk message, has
    // to cause the refusal.
    EXPECT_FALSE(bulkChecksumOk(bytes(message), BulkOverhead - 1));
}
