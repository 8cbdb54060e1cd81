/*
 * Checks how MessageDecoder turns the keyboard's SysEx messages into changes of a memAPI. Whole
 * dumps come from filling bank 1 and letting a MessageEncoder send it into a recorder; the
 * recorded messages, without their F0, go through the decoder and must show up in bank 2. Single
 * parameter changes are written out as hex and must land in bank 0. The fixture counts the
 * completion and template-number signals, so a test can tell data that was merely stored from a
 * result that was reported. Malformed messages must be refused and change nothing.
 */
#include "device/api/MessageDecoder.h"

#include "device/api/memAPI.h"
#include "device/api/MessageEncoder.h"
#include "device/protocol/ProtocolTables.h"
#include "tests/device/protocol/BankContents.h"
#include "tests/device/protocol/RecordingDispatcher.h"

#include "tests/device/protocol/ScratchSettings.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

using namespace KeyboardProtocol;

namespace {

constexpr unsigned int DataPort = 3;
constexpr int SourceBank = 1;
// Dumps arrive in bank 2 and single parameter changes in bank 0, so bank 1 can hold the source
// contents without either path overwriting them.
constexpr int DumpBank = 2;

// Turns spaced hex into raw bytes: "43 10 F7" becomes the three bytes 43, 10 and F7. The messages
// start at 43 because the decoder is fed without the F0.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

class MessageDecoderTest : public ::testing::Test
{
protected:
    // The tables are filled here, after decoder was constructed with them but before the first
    // message. The lambdas run inside the signal's emission, so the counters can be read right
    // after feed() without running an event loop.
    MessageDecoderTest()
    {
        buildParameterAddressTable(parameterAddresses);
        buildBulkLayoutTable(bulkLayouts);
        QObject::connect(&api, &memAPI::completeBulkReceive, [this] { ++completions; });
        QObject::connect(&api, &memAPI::notifiedCurrentTemplateNumber, [this] { ++templateNumberReports; });
    }

    // The keyboard's side of a dump: bank 1's contents as the 64 messages of a
    // bank dump, without their F0.
    QVector<QByteArray> dumpOfSourceBank()
    {
        // The tests pick messages by position: 0 is the header of block 0, 1 to 30 are templates 0
        // to 29 and 31 is the footer; 32, 33 to 62 and 63 are the same for block 1.
        RecordingDispatcher recorder(DataPort);
        MessageEncoder encoder(DeviceId(), parameterAddresses, &recorder, DataPort);
        encoder.sendBank(api, SourceBank);
        QVector<QByteArray> messages;
        for (const QByteArray &wire : recorder.messages)
            messages.append(wire.mid(1));
        return messages;
    }

    // Returns what the decoder reports: true for a message it took, false for one it refused. The
    // event only points at the message's bytes, so they must stay alive until process() returns;
    // callers pass temporaries that are gone right afterwards.
    bool feed(const QByteArray &message)
    {
        MPEVENT event;
        event.type = MPEVENT_SYSEX;
        event.port = DataPort;
        event.inbound = 1;
        event.length = int(message.size());
        event.data = reinterpret_cast<const std::uint8_t *>(message.constData());
        return decoder.process(&event);
    }

    // The individual results are dropped because incomplete dumps go through here too; the tests
    // judge those by the signals and the bank's contents.
    void feedAll(const QVector<QByteArray> &messages)
    {
        for (const QByteArray &message : messages)
            feed(message);
    }

    int available(int bank) const { return api.bankAvailable(bank)->value(); }

    // Members are constructed in this order and destroyed in reverse: the settings exist before
    // api and outlive it, and decoder comes after the tables and the api it is given.
    ScratchSettings scratchSettings;
    ItemTable parameterAddresses;
    ItemTable bulkLayouts;
    memAPI api;
    MessageDecoder decoder{parameterAddresses, bulkLayouts, DeviceId(), DataPort, &api};
    int completions = 0;
    int templateNumberReports = 0;
};

} // namespace

TEST_F(MessageDecoderTest, AFullDumpFillsBank2AndCompletesOnce)
{
    BankContents::fill(api, SourceBank, 3);
    // A number wider than the 28 bits that four 7-bit bytes can carry, so the dump has to lose its
    // top bits.
    api.setValue(MemAddress(SourceBank, 4, 6, MemAddress::RemoteNumberItem), 300000000);
    const QStringList bank0Before = BankContents::items(api, 0);
    const QVector<QByteArray> dump = dumpOfSourceBank();
    ASSERT_EQ(dump.size(), 64);

    // The block-0 header and templates 0 to 8, which leaves the dump open in the middle of block
    // 0.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(feed(dump[i]));
    EXPECT_EQ(available(DumpBank), 0) << "bank 2 is unavailable while a dump is open";
    for (int i = 10; i < dump.size(); ++i)
        EXPECT_TRUE(feed(dump[i]));

    EXPECT_EQ(completions, 1);
    EXPECT_EQ(available(DumpBank), 1);
    EXPECT_FALSE(api.isBulkReceiveEnabled());
    // Bank 2 must equal the source except for the oversized number: 300000000 is 0x11E1A300, and
    // its low 28 bits are 0x01E1A300, or 31564544.
    QStringList expected = BankContents::items(api, SourceBank);
    expected.replaceInStrings("remote 300000000", QString("remote %1").arg(300000000 & RemoteNumberMask));
    EXPECT_EQ(BankContents::items(api, DumpBank), expected);
    EXPECT_EQ(BankContents::items(api, 0), bank0Before);
    // Receiving a dump must not mark bank 0 as edited.
    EXPECT_EQ(api.valueCell(MemAddress(0, MemAddress::EditFlagItem, -1, -1))->value(), 0);
}

TEST_F(MessageDecoderTest, OnlyACompleteDumpIsReported)
{
    // Completion and availability are expected separately because they can differ: without the
    // block-0 footer bank 2 still becomes available, but no completion is reported.
    struct Case
    {
        const char *what;
        std::function<void(QVector<QByteArray> &)> change;
        bool receiveOff;
        int completions;
        int available;
    };
    // Each change works on dump positions. Moving 31 to 63 puts the block-0 footer last; 17 is
    // template 16 in block 0, whose checksum sits just before F7 and stays a 7-bit value after the
    // change; 40 is template 7 in block 1; resizing to 32 keeps exactly block 0 with its footer.
    const Case cases[] = {
        {"footer of block 1 before footer of block 0",
         [](QVector<QByteArray> &d) { d.move(31, 63); }, false, 1, 1},
        {"one block with a wrong checksum",
         [](QVector<QByteArray> &d) { d[17][d[17].size() - 2] = char((d[17].at(d[17].size() - 2) + 1) & 0x7F); },
         false, 0, 0},
        {"one block-1 block missing", [](QVector<QByteArray> &d) { d.remove(40); }, false, 0, 0},
        {"block-0 footer missing", [](QVector<QByteArray> &d) { d.remove(31); }, false, 0, 1},
        {"block 1 never sent", [](QVector<QByteArray> &d) { d.resize(32); }, false, 0, 0},
        {"bulk reception switched off", [](QVector<QByteArray> &) {}, true, 0, 0},
    };
    for (const Case &c : cases) {
        // A new memAPI and decoder for each case, so that neither the blocks counted in a failed
        // dump nor a closed reception carries over into the next one.
        memAPI fresh;
        BankContents::fill(fresh, SourceBank, 5);
        const QStringList bank2Before = BankContents::items(fresh, DumpBank);
        MessageDecoder freshDecoder(parameterAddresses, bulkLayouts, DeviceId(), DataPort, &fresh);
        int freshCompletions = 0;
        QObject::connect(&fresh, &memAPI::completeBulkReceive, [&] { ++freshCompletions; });
        if (c.receiveOff)
            fresh.endBulkReceive();

        RecordingDispatcher recorder(DataPort);
        MessageEncoder(DeviceId(), parameterAddresses, &recorder, DataPort).sendBank(fresh, SourceBank);
        QVector<QByteArray> dump;
        for (const QByteArray &wire : recorder.messages)
            dump.append(wire.mid(1));
        c.change(dump);
        for (const QByteArray &message : dump) {
            MPEVENT event;
            event.type = MPEVENT_SYSEX;
            event.length = int(message.size());
            event.data = reinterpret_cast<const std::uint8_t *>(message.constData());
            freshDecoder.process(&event);
        }
        EXPECT_EQ(freshCompletions, c.completions) << c.what;
        EXPECT_EQ(fresh.bankAvailable(DumpBank)->value(), c.available) << c.what;
        // Only with reception off must bank 2 stay untouched. In the other cases blocks that
        // arrived intact are stored even though the dump as a whole fails.
        if (c.receiveOff) {
            EXPECT_EQ(BankContents::items(fresh, DumpBank), bank2Before) << c.what;
        }
    }
}

TEST_F(MessageDecoderTest, ADumpAfterAFailedOneCompletes)
{
    BankContents::fill(api, SourceBank, 9);
    QVector<QByteArray> broken = dumpOfSourceBank();
    // Drops template 4 of block 0, so both footers arrive but the dump is one block short.
    broken.remove(5);
    feedAll(broken);
    EXPECT_EQ(completions, 0);

    // Nothing asks for a dump in between: reception must still be on after the failure, and the
    // new dump must be judged without regard to the block missing from the last one.
    feedAll(dumpOfSourceBank());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(BankContents::items(api, DumpBank), BankContents::items(api, SourceBank));
}

TEST_F(MessageDecoderTest, ADumpRequestedFromTheCompletionIsReceived)
{
    // The receiver of the completion asks for the next dump at once, as the
    // synchronisation does when it wants a fresh copy.
    QObject::connect(&api, &memAPI::completeBulkReceive, [this] { api.requestBulkDump(); });
    BankContents::fill(api, SourceBank, 4);
    feedAll(dumpOfSourceBank());
    ASSERT_EQ(completions, 1);
    EXPECT_TRUE(api.isBulkReceiveEnabled());

    // Different contents from the first round, so a second dump that was counted but not stored
    // would show up in the comparison.
    BankContents::fill(api, SourceBank, 6);
    feedAll(dumpOfSourceBank());
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(BankContents::items(api, DumpBank), BankContents::items(api, SourceBank));
}

TEST_F(MessageDecoderTest, NamesWithControlCodesStillMakeAReadableBankFile)
{
    // What the keyboard holds after the editor sent a name with characters it
    // cannot send: 00 bytes.
    QByteArray block = encodeName("Caf", TemplateNameLength) + QByteArray(Block0DataSize - TemplateNameLength, '\0');
    block[3] = '\0';
    block[4] = 'e';
    block[5] = char(0x01);
    ASSERT_TRUE(feed(bulkDumpMessage(DeviceId(), {0x10, 0, 0}, block)));
    // The same through the other path: a 00 written to position 2 of an empty name in bank 0 must
    // leave it empty.
    ASSERT_TRUE(feed(hex("43 10 7F 09 10 00 02 00 F7")));
    EXPECT_EQ(api.stringValue(MemAddress(0, 0, MemAddress::TemplateNameItem, -1)), "");
    EXPECT_EQ(api.stringValue(MemAddress(DumpBank, 0, MemAddress::TemplateNameItem, -1)), "Caf e");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString error;
    // XML cannot hold characters such as 00 or 01, so a code left in the name would make the saved
    // file fail on loading.
    ASSERT_TRUE(api.saveBankFile(DumpBank, folder.filePath("received.xml"), &error)) << error.toStdString();
    EXPECT_TRUE(api.loadBankFile(SourceBank, folder.filePath("received.xml"), &error)) << error.toStdString();
    EXPECT_EQ(api.stringValue(MemAddress(SourceBank, 0, MemAddress::TemplateNameItem, -1)), "Caf e");
}

TEST_F(MessageDecoderTest, ParameterChangesFromTheKeyboardUpdateBank0)
{
    ASSERT_TRUE(api.setStringValue(MemAddress(0, 0, MemAddress::TemplateNameItem, -1), "AB"));
    struct Case
    {
        const char *message;
        MemAddress address;
        QString expected; // a number or a name
    };
    // The order counts, as later cases build on what earlier ones stored. Writing X at position 4
    // of "AB" gives "AB  X", and the space then written at position 12 is trailing and does not
    // show. The 00 at position 2 after "Q" is invisible until R arrives at position 3 and makes it
    // "Q  R". The third case has 15 instead of 10 as its second byte and is taken all the same.
    const Case cases[] = {
        {"43 10 7F 09 10 0C 0F 4A F7", MemAddress(0, 12, 2, MemAddress::CcNumberItem), "74"},
        {"43 10 7F 09 10 05 69 0F 06 46 00 F7", MemAddress(0, 5, 7, MemAddress::RemoteNumberItem),
         QString::number(300000000 & RemoteNumberMask)},
        {"43 15 7F 09 10 00 0D 21 F7", MemAddress(0, 0, 0, MemAddress::CcNumberItem), "33"},
        {"43 10 7F 09 10 03 75 01 F7", MemAddress(0, 3, MemAddress::ControlTypeItem, -1), "1"},
        {"43 10 7F 09 10 00 04 58 F7", MemAddress(0, 0, MemAddress::TemplateNameItem, -1), "AB  X"},
        {"43 10 7F 09 10 00 0C 20 F7", MemAddress(0, 0, MemAddress::TemplateNameItem, -1), "AB  X"},
        {"43 10 7F 09 10 07 2D 5A F7", MemAddress(0, 7, 3, MemAddress::DisplayNameItem), "   Z"},
        {"43 10 7F 09 11 1D 00 51 F7", MemAddress(0, 29, MemAddress::VstiNameItem, -1), "Q"},
        {"43 10 7F 09 11 1D 02 00 F7", MemAddress(0, 29, MemAddress::VstiNameItem, -1), "Q"},
        {"43 10 7F 09 11 1D 03 52 F7", MemAddress(0, 29, MemAddress::VstiNameItem, -1), "Q  R"},
        {"43 10 7F 09 0A 00 00 07 F7", MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1), "7"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(feed(hex(c.message))) << c.message;
        const QString stored = c.address.isStringItem() ? api.stringValue(c.address)
                                                        : QString::number(api.valueCell(c.address)->value());
        EXPECT_EQ(stored, c.expected) << c.message;
    }
    // Only the last case carries the current template number; the other changes must not raise
    // that signal.
    EXPECT_EQ(templateNumberReports, 1);
}

TEST_F(MessageDecoderTest, HostileInputChangesNothing)
{
    BankContents::fill(api, 0, 1);
    BankContents::fill(api, DumpBank, 2);
    const MemAddress fileName(0, MemAddress::FileNameItem, -1, -1);
    const MemAddress bankName(0, MemAddress::BankNameItem, -1, -1);
    api.setStringValue(fileName, "/home/user/bank.qzb");
    api.setStringValue(bankName, "Mine");
    const QStringList bank0 = BankContents::items(api, 0);
    const QStringList bank2 = BankContents::items(api, DumpBank);

    // Starting from well-formed messages makes each of these break one rule: data length against
    // the count, data size against the block, data in a header, a template past 29, and an end
    // that is cut off.
    QByteArray longBlock = bulkDumpMessage(DeviceId(), {0x10, 0, 0}, QByteArray(Block0DataSize, 'a'));
    longBlock.insert(20, 'b'); // one byte more than its count says
    const QByteArray wrongSizeForBlock1 = bulkDumpMessage(DeviceId(), {0x11, 0, 0}, QByteArray(Block0DataSize, 'a'));
    const QByteArray headerWithData = bulkDumpMessage(DeviceId(), {0x0E, 0, 0}, QByteArray(Block1DataSize, 'a'));
    const QByteArray template30 = bulkDumpMessage(DeviceId(), {0x10, 30, 0}, QByteArray(Block0DataSize, 'a'));
    QByteArray truncatedBlock = bulkDumpMessage(DeviceId(), {0x10, 0, 0}, QByteArray(Block0DataSize, 'a'));
    truncatedBlock.truncate(40);

    const QByteArray cases[] = {
        hex("44 10 7F 09 10 00 0D 21 F7"),          // another maker
        hex("43 10 7F 0A 10 00 0D 21 F7"),          // another model
        hex("43 30 7F 09 0A 00 00 F7"),             // a request
        hex("43 10 7F 09 10 00 0D F7"),             // change without value
        hex("43 10 7F 09 10 00 0D 21 22 F7"),       // change with one byte too many
        hex("43 10 7F 09 10 00 4D 01 02 F7"),       // remote number with one byte
        hex("43 10 7F 09 10 00 0D 21 22"),          // no F7
        hex("43 10 7F 09 10 1F 00 41 F7"),          // template 31: the bank's file name
        hex("43 10 7F 09 10 1E 00 41 F7"),          // template 30: the bank's name
        hex("43 10 7F 09 10 00 76 41 F7"),          // an address in neither table
        hex("43 10 7F 09 10 00 7F 41 F7"),          // far outside knob 0's name
        hex("43 10 7F"),
        hex("43"),
        QByteArray(),
        longBlock, wrongSizeForBlock1, headerWithData, template30, truncatedBlock,
    };
    for (const QByteArray &message : cases)
        EXPECT_FALSE(feed(message)) << message.toHex(' ').constData();

    // Claims 12 bytes without ever setting data, so the length alone must not lead the decoder to
    // read.
    MPEVENT noData;
    noData.type = MPEVENT_SYSEX;
    noData.length = 12;
    EXPECT_FALSE(decoder.process(&noData));
    EXPECT_FALSE(decoder.process(nullptr));

    EXPECT_EQ(BankContents::items(api, 0), bank0);
    EXPECT_EQ(BankContents::items(api, DumpBank), bank2);
    EXPECT_EQ(api.stringValue(fileName), "/home/user/bank.qzb");
    EXPECT_EQ(api.stringValue(bankName), "Mine");
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(templateNumberReports, 0);

    // Random messages, most of them with the right maker and model so that
    // they reach the length and address checks.
    QRandomGenerator random(20261216);
    for (int i = 0; i < 20000; ++i) {
        QByteArray message(int(random.bounded(150)), '\0');
        // Every third message uses all byte values; the rest stay below 80 hex, as data bytes in a
        // SysEx message must.
        for (char &byte : message)
            byte = char(random.bounded(i % 3 == 0 ? 256 : 128));
        if (message.size() >= 4 && i % 4 != 0) {
            message[0] = char(ManufacturerId);
            // Gives 00 or 10, the second byte of a bulk block or of a parameter change, so both
            // paths are reached.
            message[1] = char(random.bounded(2) << 4);
            message[2] = char(0x7F);
            message[3] = char(0x09);
        }
        feed(message);
    }
    // Random bytes may happen to form a valid change, so item contents are not compared here. The
    // file names and the bank name have no address the keyboard could reach and must survive
    // whatever was sent.
    for (int bank = 0; bank < api.bankCount(); ++bank) {
        EXPECT_EQ(api.stringValue(MemAddress(bank, MemAddress::FileNameItem, -1, -1)),
                  bank == 0 ? "/home/user/bank.qzb" : "");
    }
    EXPECT_EQ(api.stringValue(bankName), "Mine");
}
