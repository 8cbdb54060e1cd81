#include "device/midi/TAppMIDIIn.h"
#include "device/midi/TWinMIDI.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/Eventually.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <gtest/gtest.h>

namespace {

using namespace KeyboardSysEx;
using platform::VirtualMidiDriver;

TEST(KeyboardSysEx, BuildsTheKnownByteStrings)
{
    EXPECT_EQ(blockHeader(0), (Bytes{0xF0, 0x43, 0x00, 0x7F, 0x09, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x72, 0xF7}));
    EXPECT_EQ(blockFooter(1), (Bytes{0xF0, 0x43, 0x00, 0x7F, 0x09, 0x00, 0x00, 0x0F, 0x01, 0x00, 0x70, 0xF7}));
    EXPECT_EQ(blockHeader(1)[10], 0x71);
    EXPECT_EQ(blockFooter(0)[10], 0x71);
    EXPECT_EQ(dumpRequest(1), (Bytes{0xF0, 0x43, 0x20, 0x7F, 0x09, 0x0E, 0x01, 0x00, 0xF7}));
    EXPECT_EQ(parameterChange(0x10, 0x05, 0x69, remoteNumberBytes(300000000)),
              (Bytes{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x10, 0x05, 0x69, 0x0F, 0x06, 0x46, 0x00, 0xF7}));
    const Bytes block = bulkMessage(0x10, 3, 0, Bytes(kBlock0Size, 0x55));
    EXPECT_EQ(block.size(), 12u + kBlock0Size);
    EXPECT_EQ(block[5], 0x00);
    EXPECT_EQ(block[6], 0x77);
    EXPECT_TRUE(bulkChecksumOk(block));
}

// The editor's side as the MIDI layer gives it: an output to the keyboard's
// port 3 and the data input port 3.
class SimulatedKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = &VirtualMidiDriver::install();
        driver->reset();
        keyboard = std::make_unique<SimulatedKeyboard>(*driver);
        input = std::make_unique<TAppMIDIIn>(&data);
        ASSERT_TRUE(input->open(keyboard->dataInputPort(), FTYPE_ALL));
        ASSERT_TRUE(output.openOutput(keyboard->outputPort()));
    }
    void TearDown() override
    {
        input.reset();
        output.closeOutput();
        keyboard.reset();
        driver->reset();
    }
    void send(const Bytes &message)
    {
        ASSERT_TRUE(output.send(int(message.size()) - 1, message.data() + 1, message[0]));
    }
    std::vector<Bytes> answers()
    {
        std::vector<Bytes> result;
        for (const auto &copy : data.events()) {
            Bytes message{0xF0};
            message.insert(message.end(), copy.data.begin(), copy.data.end());
            result.push_back(message);
        }
        return result;
    }

    VirtualMidiDriver *driver = nullptr;
    std::unique_ptr<SimulatedKeyboard> keyboard;
    RecordingProcessor data{0, FTYPE_ALL};
    std::unique_ptr<TAppMIDIIn> input;
    TWinMIDI output;
};

TEST_F(SimulatedKeyboardTest, AnswersADumpRequestWithItsBlock)
{
    EXPECT_EQ(keyboard->watchInputPort(), 1u);
    EXPECT_EQ(keyboard->dataInputPort(), 3u);
    send(dumpRequest(0));
    ASSERT_TRUE(data.waitFor(32));
    const std::vector<Bytes> got = answers();
    ASSERT_EQ(got.size(), 32u);
    EXPECT_EQ(got.front(), blockHeader(0));
    EXPECT_EQ(got.back(), blockFooter(0));
    for (int t = 0; t < SimulatedKeyboard::kTemplateCount; ++t) {
        const Bytes &block = got[t + 1];
        EXPECT_TRUE(bulkChecksumOk(block)) << t;
        EXPECT_EQ(block[8], t);
        EXPECT_EQ(Bytes(block.begin() + 10, block.end() - 2), keyboard->blockData(0, t));
    }
    EXPECT_EQ(keyboard->received(), std::vector<Bytes>{dumpRequest(0)});
}

TEST_F(SimulatedKeyboardTest, StoresWhatTheEditorSendsAndEchoesTheTemplateNumber)
{
    send(parameterChange(0x10, 4, 0x15 + 7 * 2, {'Z'}));                      // knob 2's name, first letter
    send(parameterChange(0x10, 4, 0x4D + 4 * 7, remoteNumberBytes(123456789)));  // knob 7's remote number
    send(bulkMessage(0x11, 9, 0, {'P', 'i', 'a', 'n', 'o', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0}));
    send(parameterChange(0x10, 40, 0x00, {'X'}));                              // no template 40
    send(parameterChange(0x10, 4, 0x4D + 4 * 6 + 1, remoteNumberBytes(5)));     // across two remote numbers
    send(parameterChange(0x0A, 0, 0, {17}));
    send(parameterRequest(0x0A, 0, 0));
    ASSERT_TRUE(data.waitFor(2));
    EXPECT_EQ(answers(), (std::vector<Bytes>{parameterChange(0x0A, 0, 0, {17}), parameterChange(0x0A, 0, 0, {17})}));
    EXPECT_EQ(keyboard->displayName(4, 2)[0], 'Z');
    EXPECT_EQ(keyboard->remoteNumber(4, 7), 123456789u);
    EXPECT_EQ(keyboard->vstiName(9), "Piano");
    EXPECT_EQ(keyboard->currentTemplate(), 17);
    EXPECT_EQ(keyboard->rejectedCount(), 2);

    Bytes broken = bulkMessage(0x10, 1, 0, Bytes(kBlock0Size, 0x01));
    broken[20] ^= 0x01;
    const Bytes before = keyboard->blockData(0, 1);
    send(broken);
    ASSERT_TRUE(keyboard->waitForReceived(8));
    EXPECT_EQ(keyboard->blockData(0, 1), before);
    EXPECT_EQ(keyboard->rejectedCount(), 3);
}

TEST_F(SimulatedKeyboardTest, FaultsOnDemand)
{
    keyboard->corruptChecksum(1, 3);
    keyboard->dropBlock(1, 5);
    keyboard->setSplitSize(5);
    send(dumpRequest(1));
    ASSERT_TRUE(data.waitFor(31));
    std::vector<Bytes> got = answers();
    ASSERT_EQ(got.size(), 31u);  // one block left out
    EXPECT_FALSE(bulkChecksumOk(got[4]));
    EXPECT_EQ(got[4][8], 3);
    EXPECT_EQ(got[5][8], 4);
    EXPECT_EQ(got[6][8], 6);

    keyboard->clearFaults();
    keyboard->setSilent(true);
    keyboard->changeTemplate(3);
    send(parameterRequest(0x0A, 0, 0));
    ASSERT_TRUE(keyboard->waitForReceived(2));
    keyboard->setSilent(false);
    keyboard->changeTemplate(8);
    ASSERT_TRUE(data.waitFor(32));
    EXPECT_EQ(answers().back(), parameterChange(0x0A, 0, 0, {8}));
    EXPECT_EQ(answers().size(), 32u);
}

TEST_F(SimulatedKeyboardTest, SendsActivityOnItsWatchPort)
{
    RecordingProcessor watch(0, FTYPE_ALL);
    TAppMIDIIn watchInput(&watch);
    ASSERT_TRUE(watchInput.open(keyboard->watchInputPort(), FTYPE_ALL));
    keyboard->pulseWatchPort();
    ASSERT_TRUE(watch.waitFor(1));
    EXPECT_EQ(watch.events()[0].event.type, MPEVENT_SYSTEM);
    keyboard->startWatchTraffic(std::chrono::milliseconds(1));
    ASSERT_TRUE(watch.waitFor(4));
    keyboard->stopWatchTraffic();
}

} // namespace
