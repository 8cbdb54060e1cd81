/*
 * Tests both directions of the MIDI transport without a device. For input, raw chunks go to
 * processInput, whose parser hands finished events to handleEvent. For output, sendEvent
 * translates an event into calls of send. ScriptedTransport stands at both ends, as the transport
 * and as its own receiver, and records what passes. Parser state survives from one chunk to the
 * next, so each test or table case uses a fresh transport.
 */
#include "device/midi/TMIDIReaderRefConInterface.h"
#include "device/midi/TMIDITransport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One delivered event with its bytes copied, because the chunk passed to feed is a temporary that
// is gone after the call.
struct Received
{
    std::uint32_t type;
    std::int32_t channel;
    Bytes shortData;
    Bytes data;
};

// A transport fed by hand; records what its parser delivers and what it is asked to send.
class ScriptedTransport : public TMIDITransport, public TMIDIReaderRefConInterface
{
public:
    // The parser delivers to m_receiver; pointing it at this object brings the events back to
    // handleEvent.
    ScriptedTransport() { m_receiver = this; }

    bool openInput(unsigned int, TMIDIReaderRefConInterface *, FType) override { return true; }
    void closeInput() override {}
    bool openOutput(unsigned int) override { return true; }
    void closeOutput() override {}
    // The count leaves out the status byte, which is recorded in front of the data. A refused send
    // is not recorded.
    bool send(int count, const std::uint8_t *bytes, std::uint8_t status) override
    {
        if (failAfter >= 0 && int(sent.size()) >= failAfter)
            return false;
        Bytes message{status};
        message.insert(message.end(), bytes, bytes + count);
        sent.push_back(message);
        return true;
    }
    void handleEvent(MPEVENT &event) override
    {
        Received r{event.type, event.channel, Bytes(event.shortData, event.shortData + 4),
                   Bytes(event.data, event.data + event.length)};
        events.push_back(r);
    }
    void feed(const Bytes &chunk) { processInput(int(chunk.size()), chunk.data()); }

    std::vector<Received> events;
    std::vector<Bytes> sent;
    // How many sends succeed before the rest fail; a negative value means no failure.
    int failAfter = -1;
};

// The leading F0 is removed and expressed by the event type, while the closing F7 stays in the
// data.
TEST(StreamParser, CompleteSysExInOneChunkIsDeliveredWithoutItsStatus)
{
    ScriptedTransport t;
    t.feed({0xF0, 0x43, 0x10, 0x7F, 0x09, 0x0A, 0x00, 0x00, 0x03, 0xF7});
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].type, MPEVENT_SYSEX);
    EXPECT_EQ(t.events[0].data, (Bytes{0x43, 0x10, 0x7F, 0x09, 0x0A, 0x00, 0x00, 0x03, 0xF7}));
}

// Nothing is delivered until F7 arrives. The treatment of F8 depends on where it comes: alone in a
// chunk it is dropped, between data bytes it is kept.
TEST(StreamParser, MessageSplitAcrossChunksIsJoined)
{
    ScriptedTransport t;
    t.feed({0xF0, 0x43, 0x10});
    t.feed({0xF8});  // a real-time byte between the pieces is dropped
    EXPECT_TRUE(t.events.empty());
    t.feed({0x7F, 0xF8, 0x09, 0xF7});  // inside a chunk it stays in the data
    ASSERT_EQ(t.events.size(), 1u);
    EXPECT_EQ(t.events[0].data, (Bytes{0x43, 0x10, 0x7F, 0xF8, 0x09, 0xF7}));
}

TEST(StreamParser, ContinuationAndTruncatedMessages)
{
    ScriptedTransport t;
    // A message starting with F7 is its own kind.
    t.feed({0xF7, 0x01, 0x02, 0xF7});
    // A message cut off by another status is closed where it stopped.
    t.feed({0xF0, 0x43, 0x10});
    // This status ends the open message, so one chunk leads to two events: the unfinished message
    // with an F7 added by the parser, then the note on.
    t.feed({0x90, 0x3C, 0x64, 0x00});
    ASSERT_EQ(t.events.size(), 3u);
    EXPECT_EQ(t.events[0].type, MPEVENT_SYSEX_CONTINUATION);
    EXPECT_EQ(t.events[0].data, (Bytes{0x01, 0x02, 0xF7}));
    EXPECT_EQ(t.events[1].type, MPEVENT_SYSEX);
    EXPECT_EQ(t.events[1].data, (Bytes{0x43, 0x10, 0xF7}));
    EXPECT_EQ(t.events[2].type, MPEVENT_NOTE_ON);
}

// The status byte's upper half selects the type and its lower half the channel, so B5 is a control
// change on channel 5. Active sensing has no channel and puts its status, FE, into the second
// short byte. Data without a status, a message lacking its data byte and system common messages
// deliver nothing.
TEST(StreamParser, ShortMessagesAndStrayBytes)
{
    struct Case
    {
        const char *what;
        Bytes chunk;
        std::uint32_t type;  // 0: nothing delivered
        std::int32_t channel;
        Bytes shortData;
    };
    const Case cases[] = {
        {"note on", {0x90, 0x3C, 0x64, 0x00}, MPEVENT_NOTE_ON, 0, {0x3C, 0x64, 0, 0}},
        {"control change", {0xB5, 0x07, 0x7F, 0x00}, MPEVENT_CONTROL_CHANGE, 5, {0x07, 0x7F, 0, 0}},
        {"program change", {0xC2, 0x11, 0x00, 0x00}, MPEVENT_PROGRAM_CHANGE, 2, {0x11, 0, 0, 0}},
        {"pitch bend", {0xEF, 0x00, 0x40, 0x00}, MPEVENT_PITCH_BEND, 15, {0x00, 0x40, 0, 0}},
        {"active sensing", {0xFE, 0x00, 0x00, 0x00}, MPEVENT_SYSTEM, 0, {0, 0xFE, 0, 0}},
        {"no running status", {0x3C, 0x64}, 0, 0, {}},
        {"incomplete program change", {0xC5}, 0, 0, {}},
        {"system common", {0xF2, 0x01, 0x02}, 0, 0, {}},
    };
    for (const Case &c : cases) {
        ScriptedTransport t;
        t.feed(c.chunk);
        if (c.type == 0) {
            EXPECT_TRUE(t.events.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(t.events.size(), 1u) << c.what;
        EXPECT_EQ(t.events[0].type, c.type) << c.what;
        EXPECT_EQ(t.events[0].channel, c.channel) << c.what;
        EXPECT_EQ(t.events[0].shortData, c.shortData) << c.what;
        EXPECT_TRUE(t.events[0].data.empty()) << c.what;
    }
}

TEST(StreamParser, OversizedMessageIsDroppedAndParserRecovers)
{
    ScriptedTransport t;
    Bytes piece(4096, 0x11);
    piece[0] = 0xF0;
    t.feed(piece);
    piece[0] = 0x11;
    // The counter holds the bytes already fed, starting with the first piece. The loop ends when
    // more than the limit has gone in, without an F7 so far.
    for (std::size_t sent = 4096; sent <= TMIDITransport::kMaxSysExBytes; sent += 4096)
        t.feed(piece);
    t.feed({0x11, 0xF7});
    t.feed({0xF0, 0x43, 0xF7});
    // The over-long message is gone; a lone F7 closing it reads as an empty
    // continuation at most, and the next message is whole.
    ASSERT_FALSE(t.events.empty());
    EXPECT_EQ(t.events.back().type, MPEVENT_SYSEX);
    EXPECT_EQ(t.events.back().data, (Bytes{0x43, 0xF7}));
    for (const Received &r : t.events)
        EXPECT_LE(r.data.size(), TMIDITransport::kMaxSysExBytes);
}

TEST(StreamParser, RandomInputStaysInsideItsChunks)
{
    // Each chunk lives in its own exactly sized allocation, so a read past its
    // end shows under the address sanitizer.
    std::srand(7);
    // One transport takes all the chunks, so messages may also run across chunk borders.
    ScriptedTransport t;
    for (int i = 0; i < 5000; ++i) {
        const std::size_t size = 1 + std::rand() % 40;
        std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[size]);
        for (std::size_t k = 0; k < size; ++k) {
            // Two of the eight outcomes force F0 or F7. Purely random bytes would seldom start and
            // end messages.
            const int pick = std::rand() % 8;
            chunk[k] = pick == 0 ? 0xF0 : pick == 1 ? 0xF7 : std::uint8_t(std::rand() % 256);
        }
        // Called directly instead of through feed, so that the parser reads the exactly sized
        // allocation itself.
        t.processInput(int(size), chunk.get());
    }
    for (const Received &r : t.events)
        EXPECT_LE(r.data.size(), TMIDITransport::kMaxSysExBytes);
}

// Compares the complete list of sends, so their order counts as well as their bytes. A receiver
// needs the parameter number (63 and 62, or 65 and 64) before the value (06 and 26), and the bank
// before the program change. The channel goes into the status: B0 with channel 2 gives B2.
TEST(SendEvent, TranslatesEachKindIntoSends)
{
    struct Case
    {
        const char *what;
        MPEVENT event;
        std::vector<Bytes> expected;
    };
    // The event has room for four short bytes, so no case may pass more.
    auto make = [](std::uint32_t type, int channel, Bytes shortData) {
        MPEVENT e;
        e.type = type;
        e.channel = channel;
        std::copy(shortData.begin(), shortData.end(), e.shortData);
        return e;
    };
    // Static storage outlives the copies of the event in the table, which share this pointer.
    static const std::uint8_t sysex[] = {0x43, 0x20, 0x7F, 0x09, 0x0E, 0x01, 0x00, 0xF7};
    MPEVENT request = make(MPEVENT_SYSEX, 0, {});
    request.data = sysex;
    request.length = sizeof sysex;
    const Case cases[] = {
        {"nrpn", make(MPEVENT_NRPN, 2, {1, 2, 3, 4}),
         {{0xB2, 0x63, 0x01}, {0xB2, 0x62, 0x02}, {0xB2, 0x06, 0x03}, {0xB2, 0x26, 0x04}}},
        {"rpn", make(MPEVENT_RPN, 0, {1, 2, 3, 4}),
         {{0xB0, 0x65, 0x01}, {0xB0, 0x64, 0x02}, {0xB0, 0x06, 0x03}, {0xB0, 0x26, 0x04}}},
        {"bank and program", make(MPEVENT_BANK_PROGRAM, 1, {5, 6, 7}),
         {{0xB1, 0x00, 0x05}, {0xB1, 0x20, 0x06}, {0xC1, 0x07}}},
        {"note off", make(MPEVENT_NOTE_OFF, 3, {0x3C, 0x40}), {{0x83, 0x3C, 0x40}}},
        {"channel pressure", make(MPEVENT_CHANNEL_PRESSURE, 4, {0x22}), {{0xD4, 0x22}}},
        {"system exclusive", request, {{0xF0, 0x43, 0x20, 0x7F, 0x09, 0x0E, 0x01, 0x00, 0xF7}}},
    };
    for (const Case &c : cases) {
        ScriptedTransport t;
        EXPECT_EQ(sendEvent(&t, c.event), S_OK) << c.what;
        EXPECT_EQ(t.sent, c.expected) << c.what;
    }
}

TEST(SendEvent, StopsAtFirstFailureAndRefusesUnknownKinds)
{
    ScriptedTransport t;
    // An NRPN takes four sends. The first succeeds, the second fails, and the whole event reports
    // E_FAIL with one message already out.
    t.failAfter = 1;
    MPEVENT nrpn;
    nrpn.type = MPEVENT_NRPN;
    EXPECT_EQ(sendEvent(&t, nrpn), E_FAIL);
    EXPECT_EQ(t.sent.size(), 1u);

    ScriptedTransport u;
    MPEVENT system;
    // The parser can deliver this kind, but sendEvent has no translation for it and fails before
    // sending anything.
    system.type = MPEVENT_SYSTEM;
    EXPECT_EQ(sendEvent(&u, system), E_FAIL);
    EXPECT_TRUE(u.sent.empty());
}

} // namespace
