/*
 * Exercises the midiIn and midiOut calls against a virtual driver whose devices the tests add,
 * stall and remove at will. For input, injected bytes come back through a callback on another
 * thread, which stores them in a locked recorder; the test waits for a number of notes and then
 * compares them. For output, messages go through the API and are read back with the driver's sent
 * list, while an atomic counter tracks returned buffers. Ports are wound down in a fixed order:
 * reset, unprepare the headers, close. The last test stands apart from the fixture and checks the
 * ALSA driver on a machine without a sequencer.
 */
#include "platform/midi/AlsaMidiDriver.h"
#include "platform/midi/MidiApi.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using platform::VirtualMidiDriver;
using Bytes = std::vector<std::uint8_t>;

// What an input callback saw: notification, the short message or the buffer's bytes.
struct Note
{
    UINT message;
    // Stays 0 for buffer notifications; for MIM_DATA the status is in the low byte and the data
    // bytes follow above it.
    DWORD shortMessage;
    Bytes bytes;
    std::thread::id thread;
};

// Shared between the callback's thread and the test's thread, so notes may only be touched with
// the mutex held.
struct Recorder
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Note> notes;

    // Returns false if fewer than count notes have arrived after 20 seconds. It is satisfied by
    // more than count as well, so a test that needs an exact number must also check the size.
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return notes.size() >= count; });
    }
};

void inCallback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto *recorder = reinterpret_cast<Recorder *>(instance);
    Note note{message, 0, {}, std::this_thread::get_id()};
    if (message == MIM_DATA) {
        note.shortMessage = DWORD(param1);
    } else {
        // The bytes are copied out of the header, so later comparisons do not depend on what
        // happens to the buffer after the callback returns.
        auto *header = reinterpret_cast<MIDIHDR *>(param1);
        note.bytes.assign(header->lpData, header->lpData + header->dwBytesRecorded);
    }
    std::lock_guard<std::mutex> lock(recorder->mutex);
    recorder->notes.push_back(note);
    recorder->changed.notify_all();
}

void outCallback(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    // The instance value is the address of the caller's counter, which therefore has to outlive
    // the open port.
    if (message == MOM_DONE)
        ++*reinterpret_cast<std::atomic<int> *>(instance);
}

class MidiApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = &VirtualMidiDriver::install();
        // Resetting before adding makes the indexes predictable: input 0 is Pad-1, input 1 is
        // Pad-2 and output 0 is Pad-1. The tests open by these numbers but inject by name.
        driver->reset();
        driver->addInput("Pad-1");
        driver->addInput("Pad-2");
        driver->addOutput("Pad-1");
    }
    void TearDown() override { driver->reset(); }

    // Opens input 0 with `count` buffers of `size` bytes and starts it.
    HMIDIIN openInput(int count, DWORD size)
    {
        // EXPECT is used throughout this helper because the ASSERT macros return without a value
        // and cannot be used in a function that returns a handle.
        HMIDIIN in = nullptr;
        EXPECT_EQ(midiInOpen(&in, 0, inCallback, reinterpret_cast<DWORD_PTR>(&recorder), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        // Both vectors get their final size before any address is taken. The layer keeps pointers
        // to queued headers and their data, so resizing either one while the port is open would
        // leave those pointers dangling.
        storage.assign(count, std::vector<char>(size));
        headers.assign(count, MIDIHDR());
        for (int i = 0; i < count; ++i) {
            headers[i].lpData = storage[i].data();
            headers[i].dwBufferLength = size;
            EXPECT_EQ(midiInPrepareHeader(in, &headers[i], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
            EXPECT_EQ(midiInAddBuffer(in, &headers[i], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        }
        EXPECT_EQ(midiInStart(in), MMSYSERR_NOERROR);
        return in;
    }

    // Opens output 0; `done` counts the buffers that come back done.
    HMIDIOUT openOutput(std::atomic<int> &done)
    {
        HMIDIOUT out = nullptr;
        EXPECT_EQ(midiOutOpen(&out, 0, outCallback, reinterpret_cast<DWORD_PTR>(&done), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return out;
    }

    // The order matters: the reset hands back buffers that are still queued, and until then both
    // unprepare and close answer MIDIERR_STILLPLAYING.
    void closeInput(HMIDIIN in)
    {
        midiInReset(in);
        for (MIDIHDR &h : headers)
            EXPECT_EQ(midiInUnprepareHeader(in, &h, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    }

    VirtualMidiDriver *driver = nullptr;
    Recorder recorder;
    std::vector<std::vector<char>> storage;
    std::vector<MIDIHDR> headers;
};

TEST_F(MidiApiTest, ListsDevicesByIndexWithTheirNames)
{
    EXPECT_EQ(midiInGetNumDevs(), 2u);
    EXPECT_EQ(midiOutGetNumDevs(), 1u);
    MIDIINCAPSW caps;
    ASSERT_EQ(midiInGetDevCapsW(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(std::wstring(caps.szPname), L"Pad-2");
    // With two inputs, index 2 is the first one past the end.
    EXPECT_EQ(midiInGetDevCapsW(2, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    HMIDIIN in = nullptr;
    EXPECT_EQ(midiInOpen(&in, 5, inCallback, 0, CALLBACK_FUNCTION), MMSYSERR_BADDEVICEID);
    driver->setOpenFails("Pad-1", true);
    EXPECT_NE(midiInOpen(&in, 0, inCallback, 0, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
    // The handle stays null after both the bad index and the refused open.
    EXPECT_EQ(in, nullptr);
}

TEST_F(MidiApiTest, BuffersReturnAtEndOfMessageOrWhenFullOnTheLayersThread)
{
    HMIDIIN in = openInput(4, 8);
    // Split as a driver splits it; running status and a real-time byte inside the message.
    ASSERT_TRUE(driver->inject("Pad-1", {0xF0, 0x43, 0x10, 0x7F}));
    // Without the real-time byte 0xF8 the exclusive message is 10 bytes long, so buffers of 8
    // return as 8 bytes and then 2. 0xF8 arrives after the fifth byte, before the first buffer is
    // full, and is thus reported first. Two note messages follow, which makes five notifications.
    ASSERT_TRUE(driver->inject("Pad-1", {0x09, 0xF8, 0x01, 0x02, 0x03, 0x04, 0xF7, 0x90, 0x3C, 0x64, 0x3E, 0x00}));
    ASSERT_TRUE(recorder.waitFor(5));
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        const std::vector<Note> &n = recorder.notes;
        ASSERT_EQ(n.size(), 5u);
        EXPECT_EQ(n[0].message, MIM_DATA);
        EXPECT_EQ(n[0].shortMessage, 0xF8u);
        EXPECT_EQ(n[1].message, MIM_LONGDATA);
        EXPECT_EQ(n[1].bytes, (Bytes{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x01, 0x02, 0x03}));  // full
        EXPECT_EQ(n[2].message, MIM_LONGDATA);
        EXPECT_EQ(n[2].bytes, (Bytes{0x04, 0xF7}));  // end of message, nothing after it
        // Packed as 0x90 | 0x3C << 8 | 0x64 << 16.
        EXPECT_EQ(n[3].shortMessage, 0x00643C90u);
        // Only 0x3E and 0x00 were injected for this one; the status 0x90 is carried over from the
        // previous message.
        EXPECT_EQ(n[4].shortMessage, 0x00003E90u);  // running status expanded
        EXPECT_NE(n[0].thread, std::this_thread::get_id());
    }
    closeInput(in);
}

TEST_F(MidiApiTest, InputRulesForBuffersAndClosing)
{
    HMIDIIN in = openInput(1, 16);
    // A queued buffer cannot be unprepared, nor the port closed.
    EXPECT_EQ(midiInUnprepareHeader(in, &headers[0], sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiInClose(in), MIDIERR_STILLPLAYING);
    // A message broken off by another status comes back as an error.
    driver->inject("Pad-1", {0xF0, 0x43, 0x80, 0x3C, 0x00});
    // The status 0x80 ends the unfinished F0 43, giving the error first and then the short message
    // 80 3C 00. This uses up the only buffer, which is not queued again.
    ASSERT_TRUE(recorder.waitFor(2));
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        EXPECT_EQ(recorder.notes[0].message, MIM_LONGERROR);
        EXPECT_EQ(recorder.notes[1].shortMessage, 0x3C80u);
    }
    // Without a free buffer, system-exclusive data is lost; short messages are not.
    driver->inject("Pad-1", {0xF0, 0x01, 0xF7, 0xB0, 0x07, 0x10});
    ASSERT_TRUE(recorder.waitFor(3));
    {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        // Exactly three: the complete message F0 01 F7 produced no notification at all, and just
        // B0 07 10 came through.
        ASSERT_EQ(recorder.notes.size(), 3u);
        EXPECT_EQ(recorder.notes[2].shortMessage, 0x1007B0u);
    }
    closeInput(in);
    EXPECT_FALSE(driver->inject("Pad-1", {0x90, 0x3C, 0x64}));
}

TEST_F(MidiApiTest, LongMessagesGoOutInOrderAndComeBackDone)
{
    std::atomic<int> done{0};
    HMIDIOUT out = openOutput(done);
    ASSERT_NE(out, nullptr);
    // The casts are needed where char is signed, since 0xF0 and 0xF7 do not fit it and braces
    // forbid narrowing.
    char first[] = {char(0xF0), 0x43, char(0xF7)};
    char second[] = {char(0xF0), 0x44, char(0xF7)};
    MIDIHDR a, b;
    a.lpData = first;
    a.dwBufferLength = 3;
    b.lpData = second;
    b.dwBufferLength = 3;
    EXPECT_EQ(midiOutLongMsg(out, &a, sizeof a), MIDIERR_UNPREPARED);
    ASSERT_EQ(midiOutPrepareHeader(out, &a, sizeof a), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutPrepareHeader(out, &b, sizeof b), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(out, &a, sizeof a), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(out, &b, sizeof b), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutShortMsg(out, 0x00403C90), MMSYSERR_NOERROR);
    // Completion is reported through the callback, so the counter has to be polled rather than
    // read straight after sending.
    ASSERT_TRUE(eventually([&] { return done == 2; }));
    const auto sent = driver->sent("Pad-1");
    std::vector<Bytes> longOnes;
    for (const auto &m : sent)
        if (m.bytes[0] == 0xF0)
            longOnes.push_back(m.bytes);
    // Filtering on 0xF0 checks the order of the two long messages only; where the short message
    // falls among them is left open.
    EXPECT_EQ(longOnes, (std::vector<Bytes>{{0xF0, 0x43, 0xF7}, {0xF0, 0x44, 0xF7}}));
    EXPECT_EQ(sent.size(), 3u);
    // Done once the driver lets go of them.
    EXPECT_TRUE(eventually([&] { return midiOutUnprepareHeader(out, &a, sizeof a) == MMSYSERR_NOERROR; }));
    EXPECT_TRUE(eventually([&] { return midiOutUnprepareHeader(out, &b, sizeof b) == MMSYSERR_NOERROR; }));
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(MidiApiTest, OnlyTheLastSentMessagesAreKept)
{
    std::atomic<int> done{0};
    HMIDIOUT out = openOutput(done);
    ASSERT_NE(out, nullptr);
    const DWORD count = DWORD(VirtualMidiDriver::SentLimit + 5);
    // The index is spread over two 7-bit data bytes so that neighbouring messages differ. For i =
    // 130 they are 2 and 1, giving 0x010290.
    for (DWORD i = 0; i < count; ++i)
        ASSERT_EQ(midiOutShortMsg(out, 0x90 | ((i % 128) << 8) | (((i / 128) % 128) << 16)), MMSYSERR_NOERROR);
    const auto sent = driver->sent("Pad-1");
    ASSERT_EQ(sent.size(), VirtualMidiDriver::SentLimit);
    // Five more than the limit were sent, so messages 0 to 4 have dropped out and the oldest one
    // kept is i = 5, with data bytes 5 and 0.
    EXPECT_EQ(sent.front().bytes, (Bytes{0x90, 5, 0}));
    EXPECT_EQ(sent.back().bytes, (Bytes{0x90, std::uint8_t((count - 1) % 128), std::uint8_t((count - 1) / 128 % 128)}));
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(MidiApiTest, StalledAndRemovedDevices)
{
    std::atomic<int> done{0};
    HMIDIOUT out = openOutput(done);
    ASSERT_NE(out, nullptr);
    char bytes[] = {char(0xF0), 0x43, char(0xF7)};
    MIDIHDR h;
    h.lpData = bytes;
    h.dwBufferLength = 3;
    midiOutPrepareHeader(out, &h, sizeof h);
    // Stalling before the send keeps the buffer outstanding, which is what makes the close below
    // fail.
    driver->setSendStalls("Pad-1", true);
    ASSERT_EQ(midiOutLongMsg(out, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MIDIERR_STILLPLAYING);
    midiOutReset(out);  // gives the stalled buffer back
    // Checked without polling: the buffer must already be marked done when the reset returns. The
    // stalled message also never appears in the sent list.
    EXPECT_TRUE(h.dwFlags & MHDR_DONE);
    EXPECT_TRUE(driver->sent("Pad-1").empty());
    driver->setSendStalls("Pad-1", false);

    driver->removeOutput("Pad-1");
    // Removing the device makes sends fail but leaves the handle valid, so it can still be
    // unprepared and closed. Only the second close finds an invalid handle.
    EXPECT_NE(midiOutShortMsg(out, 0x00403C90), MMSYSERR_NOERROR);
    EXPECT_NE(midiOutLongMsg(out, &h, sizeof h), MMSYSERR_NOERROR);
    midiOutUnprepareHeader(out, &h, sizeof h);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_INVALHANDLE);
}

TEST_F(MidiApiTest, ResetGivesBackASendJustReachingAStalledDevice)
{
    std::atomic<int> done{0};
    HMIDIOUT out = openOutput(done);
    ASSERT_NE(out, nullptr);
    char bytes[] = {char(0xF0), 0x43, char(0xF7)};
    MIDIHDR h;
    h.lpData = bytes;
    h.dwBufferLength = 3;
    midiOutPrepareHeader(out, &h, sizeof h);
    driver->setSendStalls("Pad-1", true);
    // Resetting right after queueing often meets the buffer between the
    // layer's queue and the device; the reset must still return.
    const int rounds = 5000;
    std::atomic<int> finished{0};
    // The resets run on their own thread so that one which hangs cannot block the test itself; the
    // main thread watches the finished counter instead.
    std::thread resetter([&] {
        for (int i = 0; i < rounds; ++i) {
            midiOutLongMsg(out, &h, sizeof h);
            // Yielding on odd rounds varies the timing, so the reset catches the buffer at
            // different points on its way to the device.
            if (i % 2)
                std::this_thread::yield();
            midiOutReset(out);
            ++finished;
        }
    });
    const bool allReturned = eventually([&] { return finished == rounds; }, std::chrono::seconds(30));
    driver->setSendStalls("Pad-1", false);  // frees a reset that hangs, so the test can end
    resetter.join();
    EXPECT_TRUE(allReturned) << "a reset hung after " << finished << " rounds";
    midiOutUnprepareHeader(out, &h, sizeof h);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

// State shared with requeueCallback: filled counts returned buffers, including those returned as
// errors, and on tells the callback whether to queue them again.
struct Requeue
{
    std::atomic<long> filled{0};
    std::atomic<bool> on{true};
};

// Gives every filled buffer straight back, as a busy program would.
void requeueCallback(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto *requeue = reinterpret_cast<Requeue *>(instance);
    if (message != MIM_LONGDATA && message != MIM_LONGERROR)
        return;
    auto *header = reinterpret_cast<MIDIHDR *>(param1);
    // A count beyond the buffer's length would mean memory past its end was claimed, so the
    // process stops at once.
    if (header->dwBytesRecorded > header->dwBufferLength)
        std::abort();
    ++requeue->filled;
    if (requeue->on)
        midiInAddBuffer(handle, header, sizeof(MIDIHDR));
}

TEST_F(MidiApiTest, RandomInputNeverOverfillsABuffer)
{
    Requeue requeue;
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiInOpen(&in, 0, requeueCallback, reinterpret_cast<DWORD_PTR>(&requeue), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // Small buffers, compared with chunks of up to 30 bytes, make both the full-buffer and the
    // end-of-message paths likely.
    std::vector<std::vector<char>> blocks(4, std::vector<char>(16));
    std::vector<MIDIHDR> own(4);
    for (int i = 0; i < 4; ++i) {
        own[i].lpData = blocks[i].data();
        own[i].dwBufferLength = 16;
        midiInPrepareHeader(in, &own[i], sizeof(MIDIHDR));
        midiInAddBuffer(in, &own[i], sizeof(MIDIHDR));
    }
    midiInStart(in);
    // A fixed seed repeats the same byte sequence on each run with the same C library.
    std::srand(11);
    for (int i = 0; i < 3000; ++i) {
        Bytes chunk(1 + std::rand() % 30);
        // About one byte in six is forced to 0xF0, so exclusive messages start, and get broken
        // off, far more often than with uniform bytes.
        for (auto &b : chunk)
            b = std::rand() % 6 == 0 ? 0xF0 : std::uint8_t(std::rand() % 256);
        driver->inject("Pad-1", chunk);
    }
    // Ends any exclusive message left open by the random bytes, then sends a short complete one.
    driver->inject("Pad-1", {0xF7, 0xF0, 0x01, 0xF7});
    EXPECT_TRUE(eventually([&] { return requeue.filled > 0; }));
    // Must come before the reset: a callback that still requeued during it could leave a buffer
    // queued, and the close would then be refused.
    requeue.on = false;
    midiInReset(in);
    for (MIDIHDR &h : own)
        midiInUnprepareHeader(in, &h, sizeof(MIDIHDR));
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST(AlsaMidiDriver, WithoutSequencerListsNothingAndOpensNothing)
{
    // F_OK tests only that the device node exists, not that it can be opened. Where it does, the
    // machine may have real ports and the empty lists below could not be expected.
    if (access("/dev/snd/seq", F_OK) == 0)
        GTEST_SKIP() << "a sequencer is present";
    platform::AlsaMidiDriver &alsa = platform::AlsaMidiDriver::instance();
    EXPECT_TRUE(alsa.deviceNames(platform::MidiDriver::Side::Input).empty());
    EXPECT_TRUE(alsa.deviceNames(platform::MidiDriver::Side::Output).empty());
    EXPECT_EQ(alsa.openOutput(0), nullptr);
    // Openinginput takes a sink, so this one discards whatever it is given; the open is expected
    // to yield null.
    struct NullSink : platform::MidiInputSink
    {
        void receive(const std::uint8_t *, std::size_t) override {}
    } sink;
    EXPECT_EQ(alsa.openInput(0, &sink), nullptr);
}

} // namespace
