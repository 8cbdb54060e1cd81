/*
 * Checks the exact bytes MessageEncoder puts on the wire for single items, requests, knobs,
 * templates and whole banks. The encoder sends into a RecordingDispatcher, which keeps each
 * message with its F0, counts attempts and can be told which of them to fail. Items are passed in
 * directly or read from a memAPI, and the recorded messages are compared as hex text or byte by
 * byte. The last test covers what the return value says and whether a sequence carries on when a
 * send fails.
 */
#include "device/api/MessageEncoder.h"

#include "device/api/memAPI.h"
#include "device/protocol/ItemTable.h"
#include "device/protocol/ProtocolTables.h"
#include "tests/device/protocol/RecordingDispatcher.h"

#include "tests/device/protocol/ScratchSettings.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

using namespace KeyboardProtocol;

namespace {

constexpr unsigned int OutputPort = 3;

// The wire text of a change with a one-byte value: (0x10, 12, 0x0F, 74) gives "F0 43 10 7F 09 10
// 0C 0F 4A F7". A remote number takes four value bytes, so those messages are written out in full.
QString parameterChangeText(int high, int templ, int low, int value)
{
    return QString::asprintf("F0 43 10 7F 09 %02X %02X %02X %02X F7", high, templ, low, value);
}

class MessageEncoderTest : public ::testing::Test
{
protected:
    // Fills the table after encoder was constructed with it, but before a test sends anything.
    MessageEncoderTest()
    {
        buildParameterAddressTable(parameterAddresses);
    }

    ScratchSettings scratchSettings;
    ItemTable parameterAddresses;
    RecordingDispatcher dispatcher{OutputPort};
    MessageEncoder encoder{DeviceId(), parameterAddresses, &dispatcher, OutputPort};
    memAPI api;
};

} // namespace

TEST_F(MessageEncoderTest, SendsSingleItemsAndRequestsAsTheKeyboardExpects)
{
    // A name goes out as one change per character and is padded with spaces to its full length, so
    // that no characters of a longer old name remain on the keyboard.
    QStringList twoCharacterName{parameterChangeText(0x10, 0, 0x00, 0x41), parameterChangeText(0x10, 0, 0x01, 0x62)};
    for (int i = 2; i < TemplateNameLength; ++i)
        twoCharacterName.append(parameterChangeText(0x10, 0, i, 0x20));
    QStringList knobName;
    // "Cut" and four spaces: seven characters, which for knob 0 start at address 0x15.
    const int cut[] = {0x43, 0x75, 0x74, 0x20, 0x20, 0x20, 0x20};
    for (int i = 0; i < DisplayNameLength; ++i)
        knobName.append(parameterChangeText(0x10, 9, 0x15 + i, cut[i]));
    // The 13 places take a to m; the n and o of the 15-character name are not sent.
    QStringList longName;
    for (int i = 0; i < TemplateNameLength; ++i)
        longName.append(parameterChangeText(0x10, 1, i, 'a' + i));
    // A name is also requested one character at a time, and a request has no value byte.
    QStringList vstiRequests;
    for (int i = 0; i < VstiNameLength; ++i)
        vstiRequests.append(QString::asprintf("F0 43 30 7F 09 11 04 %02X F7", i));

    struct Case
    {
        const char *what;
        std::function<bool(MessageEncoder &)> send;
        bool result;
        QStringList expected;
    };
    // Items without an address on the keyboard, here the edit flag, the online state and the bank
    // name, must return false and send nothing. 300000000 goes out as its low 28 bits, 31564544,
    // in four 7-bit bytes: 15 * 2097152 + 6 * 16384 + 70 * 128 + 0.
    const Case cases[] = {
        {"current template number 7",
         [](MessageEncoder &e) { return e.sendValue(MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1), 7); },
         true, {"F0 43 10 7F 09 0A 00 00 07 F7"}},
        {"ccNumber 74 of knob 2 in template 12",
         [](MessageEncoder &e) { return e.sendValue(MemAddress(0, 12, 2, MemAddress::CcNumberItem), 74); },
         true, {"F0 43 10 7F 09 10 0C 0F 4A F7"}},
        {"remoteNumber 300000000 of knob 7 in template 5",
         [](MessageEncoder &e) { return e.sendValue(MemAddress(0, 5, 7, MemAddress::RemoteNumberItem), 300000000); },
         true, {"F0 43 10 7F 09 10 05 69 0F 06 46 00 F7"}},
        {"controlType 1 of template 29",
         [](MessageEncoder &e) { return e.sendValue(MemAddress(0, 29, MemAddress::ControlTypeItem, -1), 1); },
         true, {"F0 43 10 7F 09 10 1D 75 01 F7"}},
        {"editFlag", [](MessageEncoder &e) { return e.sendValue(MemAddress(0, MemAddress::EditFlagItem, -1, -1), 1); },
         false, {}},
        {"isOnline", [](MessageEncoder &e) { return e.sendValue(MemAddress(MemAddress::OnlineBank, -1, -1, -1), 1); },
         false, {}},
        {"templateName A b",
         [](MessageEncoder &e) { return e.sendString(MemAddress(0, 0, MemAddress::TemplateNameItem, -1), "Ab"); },
         true, twoCharacterName},
        {"displayName Cut of knob 0",
         [](MessageEncoder &e) { return e.sendString(MemAddress(0, 9, 0, MemAddress::DisplayNameItem), "Cut"); },
         true, knobName},
        {"15-character templateName",
         [](MessageEncoder &e) {
             return e.sendString(MemAddress(0, 1, MemAddress::TemplateNameItem, -1), "abcdefghijklmno");
         },
         true, longName},
        {"bankName", [](MessageEncoder &e) { return e.sendString(MemAddress(0, MemAddress::BankNameItem, -1, -1), "x"); },
         false, {}},
        {"template-number request", [](MessageEncoder &e) { return e.requestCurrentTemplateNumber(); }, true,
         {"F0 43 30 7F 09 0A 00 00 F7"}},
        {"vstiName request",
         [](MessageEncoder &e) { return e.requestParameter(MemAddress(0, 4, MemAddress::VstiNameItem, -1)); }, true,
         vstiRequests},
        {"bulk dump request", [](MessageEncoder &e) { return e.requestBulkDump(); }, true,
         {"F0 43 20 7F 09 0E 00 00 F7", "F0 43 20 7F 09 0E 01 00 F7"}},
    };
    for (const Case &c : cases) {
        // The dispatcher is shared by the cases, so messages left from the one before would end up
        // in the comparison.
        dispatcher.messages.clear();
        EXPECT_EQ(c.send(encoder), c.result) << c.what;
        EXPECT_EQ(dispatcher.hexMessages(), c.expected) << c.what;
    }
    EXPECT_EQ(dispatcher.malformedEvents, 0);
}

// Seven name characters, then the cc number, the display format and the remote number. The
// addresses follow from knob 3: its name starts at 0x15 + 3 * 7 = 0x2A, its cc number is at 0x0D +
// 3 = 0x10 and its remote number at 0x4D + 3 * 4 = 0x59. The value 200 becomes 00 00 01 48, that
// is 1 * 128 + 72. The bank number appears nowhere in the messages.
TEST_F(MessageEncoderTest, SendsAKnobAsTenChangesFromTheBank)
{
    ASSERT_TRUE(api.setStringValue(MemAddress(1, 6, 3, MemAddress::DisplayNameItem), "Lvl"));
    ASSERT_TRUE(api.setValue(MemAddress(1, 6, 3, MemAddress::CcNumberItem), 7));
    ASSERT_TRUE(api.setValue(MemAddress(1, 6, 3, MemAddress::DisplayFormatItem), 1));
    ASSERT_TRUE(api.setValue(MemAddress(1, 6, 3, MemAddress::RemoteNumberItem), 200));

    EXPECT_TRUE(encoder.sendKnob(api, 1, 6, 3));
    const QStringList expected{
        parameterChangeText(0x10, 6, 0x2A, 'L'), parameterChangeText(0x10, 6, 0x2B, 'v'),
        parameterChangeText(0x10, 6, 0x2C, 'l'), parameterChangeText(0x10, 6, 0x2D, 0x20),
        parameterChangeText(0x10, 6, 0x2E, 0x20), parameterChangeText(0x10, 6, 0x2F, 0x20),
        parameterChangeText(0x10, 6, 0x30, 0x20), parameterChangeText(0x10, 6, 0x10, 7),
        parameterChangeText(0x10, 6, 0x70, 1),    "F0 43 10 7F 09 10 06 59 00 00 01 48 F7",
    };
    EXPECT_EQ(dispatcher.hexMessages(), expected);
}

TEST_F(MessageEncoderTest, SendsABankAs64ValidBulkMessagesInDumpOrder)
{
    const int bank = 1;
    ASSERT_TRUE(api.setStringValue(MemAddress(bank, 0, MemAddress::TemplateNameItem, -1), "Init"));
    ASSERT_TRUE(api.setValue(MemAddress(bank, 29, 7, MemAddress::RemoteNumberItem), 300000000));
    ASSERT_TRUE(api.setValue(MemAddress(bank, 29, MemAddress::ControlTypeItem, -1), 1));
    ASSERT_TRUE(api.setStringValue(MemAddress(bank, 4, MemAddress::VstiNameItem, -1), "Piano"));

    EXPECT_TRUE(encoder.sendBank(api, bank));
    ASSERT_EQ(dispatcher.messages.size(), 64);

    // Expected address and wire size of each message, in order.
    struct Expected
    {
        quint8 high, middle;
        int wireSize;
    };
    // Two blocks of header, 30 templates and footer make 64 messages. Framing takes 12 bytes
    // including F0, so a template has 131 - 12 = 119 data bytes in block 0 and 25 - 12 = 13 in
    // block 1.
    QVector<Expected> order;
    for (int block = 0; block < BlockCount; ++block) {
        order.append({BlockHeaderAddress, quint8(block), 12});
        for (int t = 0; t < MemAddress::TemplateCount; ++t)
            order.append({quint8(TemplateBlockAddress + block), quint8(t), block == 0 ? 131 : 25});
        order.append({BlockFooterAddress, quint8(block), 12});
    }
    for (int i = 0; i < 64; ++i) {
        const QByteArray &wire = dispatcher.messages.at(i);
        // The Bulk... indexes and the checksum test count from the byte after F0, hence mid(1)
        // here and the extra 1 in the offsets below.
        const QByteArray message = wire.mid(1);
        ASSERT_EQ(wire.size(), order[i].wireSize) << i;
        EXPECT_EQ(quint8(message[BulkAddressIndex]), order[i].high) << i;
        EXPECT_EQ(quint8(message[BulkAddressIndex + 1]), order[i].middle) << i;
        EXPECT_EQ(quint8(message[BulkAddressIndex + 2]), 0) << i;
        EXPECT_TRUE(bulkChecksumOk(reinterpret_cast<const quint8 *>(message.constData()), int(message.size()))) << i;
        // Between F0 and F7 a byte of 80 hex or more would be a MIDI status byte and break up the
        // message.
        for (int b = 1; b < message.size() - 1; ++b)
            ASSERT_LT(quint8(message[b]), 0x80) << "message " << i << " byte " << b;
    }

    const QByteArray template0 = dispatcher.messages.at(1).mid(1 + BulkDataIndex, Block0DataSize);
    EXPECT_EQ(template0.left(TemplateNameLength), QByteArray("Init         "));
    // Message 30 is template 29 of block 0. Address 0x69 holds the remote number of knob 7 with
    // its highest 7 bits first, 0x75 the control type, and 0x76 is the last of the 119 bytes.
    const QByteArray template29 = dispatcher.messages.at(30).mid(1 + BulkDataIndex, Block0DataSize);
    EXPECT_EQ(template29.mid(0x69, 4).toHex(' ').toUpper(), QByteArray("0F 06 46 00"));
    EXPECT_EQ(template29.at(0x75), 1);
    EXPECT_EQ(template29.at(0x76), 0);
    // Block 1 of template 4: five codes, seven spaces and 00, count 00 0D.
    const QByteArray block1 = dispatcher.messages.at(33 + 4).mid(1);
    EXPECT_EQ(block1.mid(BulkCountIndex, 2).toHex(' '), QByteArray("00 0d"));
    EXPECT_EQ(block1.mid(BulkDataIndex, Block1DataSize), QByteArray("Piano       ") + '\0');

    // One template: its two blocks, each framed by its own header and footer.
    const QVector<QByteArray> bankDump = dispatcher.messages;
    dispatcher.messages.clear();
    EXPECT_TRUE(encoder.sendTemplate(api, bank, 4));
    const QVector<QByteArray> templateDump{bankDump[0], bankDump[1 + 4], bankDump[31],
                                           bankDump[32], bankDump[33 + 4], bankDump[63]};
    EXPECT_EQ(dispatcher.messages, templateDump);
}

TEST_F(MessageEncoderTest, FailedSendsAreReportedWhileSequencesGoOn)
{
    // The numbers in failing count attempts from 1, which is why attempts is set back to 0 before
    // each new send.
    dispatcher.failing = {1};
    EXPECT_FALSE(encoder.requestBulkDump());
    EXPECT_EQ(dispatcher.attempts, 1) << "block 1 is not requested after block 0 failed";

    dispatcher.attempts = 0;
    // The tenth message fails and is not recorded, yet the other 63 still go out; the failure
    // shows only in the return value.
    dispatcher.failing = {10};
    dispatcher.messages.clear();
    EXPECT_FALSE(encoder.sendBank(api, 0));
    EXPECT_EQ(dispatcher.attempts, 64);
    EXPECT_EQ(dispatcher.messages.size(), 63);

    dispatcher.attempts = 0;
    // The same for a template: all six messages are tried although the second one fails.
    dispatcher.failing = {2};
    EXPECT_FALSE(encoder.sendTemplate(api, 0, 3));
    EXPECT_EQ(dispatcher.attempts, 6);

    dispatcher.attempts = 0;
    dispatcher.failing = {1};
    EXPECT_FALSE(encoder.sendValue(MemAddress(0, 0, 0, MemAddress::CcNumberItem), 5));

    // A bank that does not exist sends no made-up block.
    dispatcher.attempts = 0;
    dispatcher.failing.clear();
    EXPECT_FALSE(encoder.sendTemplateBlock(api, 0, 99, 0));
    EXPECT_FALSE(encoder.sendKnob(api, 99, 0, 0));
    EXPECT_EQ(dispatcher.attempts, 0);

    // With no dispatcher a send must return false rather than use the null pointer.
    MessageEncoder unconnected(DeviceId(), parameterAddresses, nullptr, OutputPort);
    EXPECT_FALSE(unconnected.requestCurrentTemplateNumber());
}
