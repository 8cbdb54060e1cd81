/*
 * Runs TWinMIDI and its input wrapper against a virtual driver that can stall, lose a port or
 * inject bytes, and tests a circular buffer class by itself at the end. Output tests send a status
 * with its data and compare the blocks the driver received. Input tests inject raw bytes and wait
 * until a recording processor has the expected number of events, because delivery happens on
 * another thread. Holding that processor stops delivery, which lets a test fill the input queue to
 * a known level before releasing it. The timing is set on the class, not on an object, so the
 * fixture puts the defaults back after each test.
 */
#include "device/midi/CircularBuffer.h"
#include "device/midi/ComuController.h"
#include "device/midi/TAppMIDIIn.h"
#include "device/midi/TWinMIDI.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using platform::VirtualMidiDriver;
using Bytes = std::vector<std::uint8_t>;

// Builds the data that follows a status byte, closing 0xF7 included: sysex(10, 0x01) is nine bytes
// of 0x01 and the end byte. dataBytes must be at least 1, since back() on an empty vector is
// undefined. Input tests overwrite the first byte with 0xF0 to make it a whole message.
Bytes sysex(std::size_t dataBytes, std::uint8_t fill)
{
    Bytes message(dataBytes, fill);
    message.back() = 0xF7;
    return message;
}

class TWinMIDITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = &VirtualMidiDriver::install();
        driver->reset();
        driver->addInput("Pad-1");
        driver->addOutput("Pad-1");
    }
    void TearDown() override
    {
        // Left in place, the ten-second pause or the 50 ms wait of one test would govern the next.
        TWinMIDI::setTiming(TWinMIDI::Timing());
        driver->reset();
    }

    VirtualMidiDriver *driver = nullptr;
};

TEST_F(TWinMIDITest, LongMessagesGoOutInChunksWithAPauseBetween)
{
    TWinMIDI out;
    ASSERT_TRUE(out.openOutput(1));

    const Bytes fits = sysex(4095, 0x11);  // with its status, exactly one buffer
    ASSERT_TRUE(out.send(int(fits.size()), fits.data(), 0xF0));
    ASSERT_TRUE(eventually([&] { return driver->sent("Pad-1").size() == 1; }));
    auto sent = driver->sent("Pad-1");
    EXPECT_EQ(sent[0].bytes.size(), 4096u);
    EXPECT_EQ(sent[0].bytes.front(), 0xF0);

    // Empties the record so that the count of 2 below refers to the second message alone.
    driver->clearSent("Pad-1");
    // With the status this is 4097 bytes, one more than a buffer takes, so the second chunk is
    // nothing but the end byte.
    const Bytes over = sysex(4096, 0x22);
    ASSERT_TRUE(out.send(int(over.size()), over.data(), 0xF0));
    ASSERT_TRUE(eventually([&] { return driver->sent("Pad-1").size() == 2; }));
    sent = driver->sent("Pad-1");
    EXPECT_EQ(sent[0].bytes.size(), 4096u);
    EXPECT_EQ(sent[1].bytes, Bytes{0xF7});
    // The pause is counted on a millisecond clock, so it may come out a
    // fraction of a millisecond short.
    EXPECT_GE(sent[1].time - sent[0].time, std::chrono::milliseconds(99));
}

TEST_F(TWinMIDITest, BulkDumpMessagesGoOutWholeInOrderAndWithoutPauses)
{
    // A pause this long between messages would show at the first one, while
    // even a crowded machine sends all 64 well within it.
    TWinMIDI::Timing timing;
    timing.chunkPauseMs = 10000;
    timing.outputWaitMs = 20000;
    TWinMIDI::setTiming(timing);
    TWinMIDI out;
    ASSERT_TRUE(out.openOutput(1));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 64; ++i) {
        // 131 data bytes and the status give the 132 checked below. The fill value numbers the
        // message, so bytes[1] proves the order, and i stays below 64, within the seven bits of a
        // MIDI data byte.
        Bytes message = sysex(131, std::uint8_t(i));
        ASSERT_TRUE(out.send(int(message.size()), message.data(), 0xF0));
        // Checked in each round, so a pause fails the test at the message that caused it.
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(timing.chunkPauseMs)) << i;
    }
    ASSERT_TRUE(eventually([&] { return driver->sent("Pad-1").size() == 64; }));
    const auto sent = driver->sent("Pad-1");
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(sent[i].bytes.size(), 132u);
        EXPECT_EQ(sent[i].bytes[1], i);
        EXPECT_EQ(sent[i].bytes.back(), 0xF7);
    }
}

TEST_F(TWinMIDITest, StalledOrUnpluggedDeviceMakesTheSendFailInBoundedTime)
{
    TWinMIDI::Timing timing;
    // Each failing send waits this long before it gives up, so a short wait keeps the test quick.
    timing.outputWaitMs = 50;
    TWinMIDI::setTiming(timing);
    TWinMIDI out;
    ASSERT_TRUE(out.openOutput(1));
    driver->setSendStalls("Pad-1", true);
    // 5001 bytes with the status need two chunks. The stalled port never finishes the first, so
    // the send gives up when the wait runs out.
    const Bytes over = sysex(5000, 0x33);  // a chunk that must be waited for
    EXPECT_FALSE(out.send(int(over.size()), over.data(), 0xF0));
    // Its buffer stays with the device; the others fill up behind it, and then
    // a sender finds no free buffer.
    const Bytes small = sysex(10, 0x01);
    // Counts from 1 because the failed long send still occupies a buffer. A message that fits in
    // one buffer is handed over without waiting for it to go out, which is why these sends succeed
    // although the port is stalled.
    for (int i = 1; i < TWinMIDI::kOutputBufferCount; ++i)
        EXPECT_TRUE(out.send(int(small.size()), small.data(), 0xF0)) << i;
    EXPECT_FALSE(out.send(int(small.size()), small.data(), 0xF0));
    out.closeOutput();  // takes every buffer back from the stalled device
    EXPECT_TRUE(driver->sent("Pad-1").empty());

    driver->setSendStalls("Pad-1", false);
    ASSERT_TRUE(out.openOutput(1));
    const std::uint8_t note[2] = {0x3C, 0x40};
    EXPECT_TRUE(out.send(2, note, 0x90));
    // The port goes while it is open; both the short message and the buffered long one must then
    // report failure.
    driver->removeOutput("Pad-1");
    EXPECT_FALSE(out.send(2, note, 0x90));
    EXPECT_FALSE(out.send(int(small.size()), small.data(), 0xF0));
}

TEST_F(TWinMIDITest, InputIsParsedAndDeliveredWithPortAndSequence)
{
    RecordingProcessor processor(1, FTYPE_ALL);
    TAppMIDIIn input(&processor);
    ASSERT_TRUE(input.open(1, FTYPE_ALL));
    Bytes big = sysex(9000, 0x05);  // spans three input buffers
    big.front() = 0xF0;
    driver->inject("Pad-1", big);
    driver->inject("Pad-1", {0xB1, 0x07, 0x64});
    ASSERT_TRUE(processor.waitFor(2));
    const auto events = processor.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event.type, MPEVENT_SYSEX);
    // The delivered data starts behind the 0xF0 status but keeps the closing 0xF7.
    EXPECT_EQ(events[0].data, Bytes(big.begin() + 1, big.end()));
    EXPECT_EQ(events[0].event.port, 1u);
    EXPECT_EQ(events[0].event.inbound, 1);
    EXPECT_EQ(events[1].event.type, MPEVENT_CONTROL_CHANGE);
    // The low four bits of the status are the channel, counted from 0: 0xB1 is a control change on
    // channel 1.
    EXPECT_EQ(events[1].event.channel, 1);
    EXPECT_GT(events[1].event.sequence, events[0].event.sequence);
}

TEST_F(TWinMIDITest, RealTimeByteBetweenBuffersOfOneMessageLeavesItWhole)
{
    RecordingProcessor processor(1, FTYPE_ALL);
    TAppMIDIIn input(&processor);
    ASSERT_TRUE(input.open(1, FTYPE_ALL));
    Bytes message = sysex(5000, 0x21);  // the first buffer fills before the clock byte comes
    message.front() = 0xF0;
    driver->inject("Pad-1", Bytes(message.begin(), message.begin() + 4500));
    driver->inject("Pad-1", {0xF8});
    driver->inject("Pad-1", Bytes(message.begin() + 4500, message.end()));
    // Serves as an end mark: events arrive in order, so once this one is there, everything
    // injected before it has been dealt with.
    driver->inject("Pad-1", {0xB0, 0x07, 0x10});
    ASSERT_TRUE(processor.waitFor(2));
    const auto events = processor.events();
    // Two events, not three: the clock byte neither becomes an event here nor ends the message or
    // slips into its data.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event.type, MPEVENT_SYSEX);
    EXPECT_EQ(events[0].data, Bytes(message.begin() + 1, message.end()));
    EXPECT_EQ(events[1].event.type, MPEVENT_CONTROL_CHANGE);
}

TEST_F(TWinMIDITest, SystemExclusivePortDropsShortMessages)
{
    RecordingProcessor processor(1, FTYPE_SYSEX_ONLY);
    TAppMIDIIn input(&processor);
    ASSERT_TRUE(input.open(1, FTYPE_SYSEX_ONLY));
    // The note goes in first, so if the port let it through it would be events()[0] and fail the
    // type check.
    driver->inject("Pad-1", {0x90, 0x3C, 0x40});
    driver->inject("Pad-1", {0xF0, 0x43, 0xF7});
    ASSERT_TRUE(processor.waitFor(1));
    EXPECT_EQ(processor.events()[0].event.type, MPEVENT_SYSEX);

}

TEST_F(TWinMIDITest, MessageBrokenOffByAStatusReturnsItsBufferUnread)
{
    RecordingProcessor processor(1, FTYPE_ALL);
    TWinMIDI input;
    ASSERT_TRUE(input.openInput(1, &processor, FTYPE_ALL));
    // The note-on status 0x90 arrives before any 0xF7 and cuts the message off. The fragment gives
    // no event, and the note is still parsed.
    driver->inject("Pad-1", {0xF0, 0x43, 0x10, 0x90, 0x3C, 0x40});
    ASSERT_TRUE(processor.waitFor(1));
    const auto events = processor.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event.type, MPEVENT_NOTE_ON);
    // The fragment's buffer has to go back to the driver too; otherwise each broken message would
    // cost the port one buffer until none was left for input.
    EXPECT_EQ(input.inputBuffersWithDriver(), TWinMIDI::kInputBufferCount);
}

TEST_F(TWinMIDITest, PortDroppingSystemExclusiveDataStillReturnsItsBuffers)
{
    RecordingProcessor processor(1, FTYPE_DROP_SYSEX);
    TWinMIDI input;
    ASSERT_TRUE(input.openInput(1, &processor, FTYPE_DROP_SYSEX));
    EXPECT_EQ(input.inputBuffersWithDriver(), TWinMIDI::kInputBufferCount);
    // More messages than buffers, in batches the ring buffer holds with room
    // for a short message behind each.
    std::size_t marks = 0;
    // The batches add up to at least 60 more messages than there are buffers, so a buffer that is
    // not returned after a dropped message makes the port run dry. The note-off closing a batch
    // gets through the filter, and its arrival shows that the hundred before it are done.
    for (int sent = 0; sent < TWinMIDI::kInputBufferCount + 60; sent += 100) {
        for (int i = 0; i < 100; ++i)
            driver->inject("Pad-1", {0xF0, 0x43, 0xF7});
        driver->inject("Pad-1", {0x80, 0x3C, 0x00});
        ASSERT_TRUE(processor.waitFor(++marks));
    }
    EXPECT_EQ(processor.events().size(), marks);
    EXPECT_EQ(input.inputBuffersWithDriver(), TWinMIDI::kInputBufferCount);
}

TEST_F(TWinMIDITest, ClosingWhileBusyDeliversEverythingQueuedFirst)
{
    RecordingProcessor processor(1, FTYPE_ALL);
    TWinMIDI input;
    ASSERT_TRUE(input.openInput(1, &processor, FTYPE_ALL));
    processor.hold();
    driver->inject("Pad-1", {0xF0, 0x01, 0xF7});
    ASSERT_TRUE(processor.waitFor(1));  // the push thread is now busy
    const int queued = 50;
    for (int i = 0; i < queued; ++i)
        driver->inject("Pad-1", {0xF0, std::uint8_t(i), 0xF7});
    // A queued message takes one record of fixed size, whatever its length. The first message has
    // already been taken out by the held processor and is not counted.
    ASSERT_TRUE(eventually([&] { return input.pendingInputBytes() == queued * TWinMIDI::kRecordSize; }));

    // Closing needs a thread of its own because the processor stays held until release() below;
    // called from here, it could wait for a delivery that nothing would let finish.
    std::thread closer([&] { input.closeInput(); });
    // The stop record goes in behind what is queued.
    EXPECT_TRUE(eventually([&] { return input.pendingInputBytes() == (queued + 1) * TWinMIDI::kRecordSize; }));
    processor.release();
    closer.join();
    const auto events = processor.events();
    ASSERT_EQ(events.size(), std::size_t(queued + 1));
    // events[0] is the message that held the processor, so message i of the queue is at i + 1. Its
    // number is data[0], as the status is not delivered.
    for (int i = 0; i < queued; ++i)
        EXPECT_EQ(events[i + 1].data[0], i);
    EXPECT_FALSE(driver->isInputOpen("Pad-1"));
}

TEST_F(TWinMIDITest, CrowdedRingBufferKeepsRoomForLongData)
{
    RecordingProcessor processor(1, FTYPE_ALL);
    TWinMIDI input;
    ASSERT_TRUE(input.openInput(1, &processor, FTYPE_ALL));
    processor.hold();
    driver->inject("Pad-1", {0xF0, 0x01, 0xF7});
    ASSERT_TRUE(processor.waitFor(1));
    // Division rounds down, so one record more leaves less free space than the reserve. With a
    // ring of, say, 1000 bytes, a reserve of 200 and records of 16, 800 / 16 + 1 = 51 records use
    // 816 bytes and leave 184.
    const int crowd = (TWinMIDI::kRingSize - TWinMIDI::kShortMessageReserve) / TWinMIDI::kRecordSize + 1;
    for (int i = 0; i < crowd; ++i)
        driver->inject("Pad-1", {0xF0, 0x02, 0xF7});
    ASSERT_TRUE(eventually([&] { return input.pendingInputBytes() == crowd * TWinMIDI::kRecordSize; }));
    driver->inject("Pad-1", {0x90, 0x3C, 0x40});  // no room kept for it: dropped
    driver->inject("Pad-1", {0xF0, 0x03, 0xF7});  // long data still queues
    ASSERT_TRUE(eventually([&] { return input.pendingInputBytes() == (crowd + 1) * TWinMIDI::kRecordSize; }));
    processor.release();
    // The held message, the crowd and the last long one make crowd + 2; the note is not among
    // them.
    ASSERT_TRUE(processor.waitFor(crowd + 2));
    const auto events = processor.events();
    EXPECT_EQ(events.size(), std::size_t(crowd + 2));
    EXPECT_EQ(events.back().data[0], 0x03);
    for (const auto &e : events)
        EXPECT_EQ(e.event.type, MPEVENT_SYSEX);
}

TEST(CircularBuffer, WrapsAroundAndNeverReadsMoreThanStored)
{
    CircularBuffer ring(10, false);
    const char first[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(ring.write(first, 7), 7);
    char out[16] = {};
    // A null target discards the bytes: 1 to 5 go, 6 and 7 stay, and 8 of the 10 places are free.
    EXPECT_EQ(ring.read(nullptr, 5), 5);  // skipped
    const char second[9] = {8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Writing stores what fits and returns that count, so the ninth byte, 16, is left out.
    EXPECT_EQ(ring.write(second, 9), 8);  // only the free space
    EXPECT_EQ(ring.freeSpace(), 0);
    // Asking for 16 yields the 10 stored. They run past the end of the ring, since 7 and then 8
    // bytes went into 10 places, and must still come out in the order written.
    EXPECT_EQ(ring.read(out, 16), 10);
    const char expected[10] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(std::vector<char>(out, out + 10), std::vector<char>(expected, expected + 10));
    EXPECT_EQ(ring.count(), 0);
}

} // namespace
