/*
 * Drives ComuController against a virtual MIDI driver with five inputs and five outputs, Pad-1 to
 * Pad-5. Ports are numbered from 1 in the order they were added, and the first argument of the
 * port calls picks the direction, 0 for input and 1 for output. Each test opens ports through the
 * registry, then injects input or dispatches events and asks the driver what was open or sent.
 * Messages arrive at their receivers asynchronously, so the tests wait for the expected number
 * before they look at the content.
 */
#include "device/midi/ComuController.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/device/midi/VirtualPortsFixture.h"
#include "tests/support/Eventually.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const unsigned char kDeviceId[2] = {0x7F, 0x09};

class ComuControllerTest : public VirtualPortsFixture
{
protected:
    // The base fixture goes first because it provides the driver that the ports are added to.
    void SetUp() override
    {
        VirtualPortsFixture::SetUp();
        for (int i = 1; i <= 5; ++i) {
            driver->addInput("Pad-" + std::to_string(i));
            driver->addOutput("Pad-" + std::to_string(i));
        }
    }
    // Builds a system exclusive event without its leading F0, which the registry puts in front
    // when it sends.
    MPEVENT request(unsigned int port)
    {
        // Static because the event keeps a pointer to the bytes, which must still be there after
        // this function returns.
        static const std::uint8_t bytes[] = {0x43, 0x20, 0x7F, 0x09, 0x0E, 0x00, 0x00, 0xF7};
        MPEVENT e;
        e.type = MPEVENT_SYSEX;
        e.port = port;
        e.data = bytes;
        e.length = sizeof bytes;
        return e;
    }
};

// A second request for an open input succeeds but does not replace or join the first processor.
// Only after a release can another one take the port.
TEST_F(ComuControllerTest, AnInputPortServesItsFirstProcessorOnly)
{
    ComuController registry(kDeviceId, nullptr);
    RecordingProcessor decoder(5, FTYPE_SYSEX_ONLY);
    RecordingProcessor watcher(5, FTYPE_ALL);
    EXPECT_TRUE(registry.requestPort(0, 5, 6, &decoder));
    EXPECT_TRUE(registry.requestPort(0, 5, 0, &watcher));
    driver->inject("Pad-5", {0xF0, 0x43, 0xF7});
    // Waiting for the decoder first gives the empty watcher meaning: by then the message has been
    // delivered.
    ASSERT_TRUE(decoder.waitFor(1));
    EXPECT_EQ(decoder.events()[0].event.port, 5u);
    EXPECT_TRUE(watcher.events().empty());

    registry.releasePort(0, 5);
    EXPECT_FALSE(registry.isPortActive(0, 5));
    EXPECT_FALSE(driver->isInputOpen("Pad-5"));
    // Takes the port number from the processor, here the 5 given to its constructor.
    EXPECT_TRUE(registry.setMessageProcessorAndOpenPort(&watcher));
    EXPECT_TRUE(registry.isPortActive(0, 5));
}

// Follows one output through opening, sending, release, reopening and the loss of its device.
TEST_F(ComuControllerTest, OutputPortsOpenOnceAndSendOnlyWhileOpen)
{
    ComuController registry(kDeviceId, nullptr);
    EXPECT_TRUE(registry.requestPort(1, 3, 0, nullptr));
    EXPECT_TRUE(registry.requestPort(1, 3, 0, nullptr));  // the virtual device takes one open only
    EXPECT_TRUE(registry.isPortActive(1, 3));
    EXPECT_FALSE(registry.isPortActive(0, 3));

    MPEVENT event = request(3);
    // Without MPASYNC_SEND_NOW the call reports success and sends nothing. The later wait for
    // exactly one message confirms that.
    EXPECT_EQ(registry.midiOutDispatch(event, 0), S_OK);
    EXPECT_TRUE(driver->sent("Pad-3").empty());
    EXPECT_EQ(registry.midiOutDispatch(event, MPASYNC_SEND_NOW), S_OK);
    ASSERT_TRUE(eventually([&] { return driver->sent("Pad-3").size() == 1; }));
    EXPECT_EQ(driver->sent("Pad-3")[0].bytes,
              (std::vector<std::uint8_t>{0xF0, 0x43, 0x20, 0x7F, 0x09, 0x0E, 0x00, 0x00, 0xF7}));

    // One release closes the port although it was requested twice: requests are not counted.
    registry.releasePort(1, 3);
    EXPECT_EQ(registry.midiOutDispatch(event, MPASYNC_SEND_NOW), E_FAIL);
    EXPECT_TRUE(registry.requestPort(1, 3, 0, nullptr));
    EXPECT_EQ(registry.midiOutDispatch(event, MPASYNC_SEND_NOW), S_OK);

    MPEVENT elsewhere = request(4);
    EXPECT_EQ(registry.midiOutDispatch(elsewhere, MPASYNC_SEND_NOW), E_FAIL);
    // The registry still has the port open here, but with the device gone the send must report
    // failure.
    driver->removeOutput("Pad-3");
    EXPECT_EQ(registry.midiOutDispatch(event, MPASYNC_SEND_NOW), E_FAIL);
}

// Covers numbers outside 1 to 5 and a device that refuses to open. A failed request must leave the
// port inactive, and closing everything afterwards must cope with having nothing to close.
TEST_F(ComuControllerTest, FailedOpensLeaveNothingOpen)
{
    ComuController registry(kDeviceId, nullptr);
    RecordingProcessor processor(0, FTYPE_ALL);
    EXPECT_FALSE(registry.requestPort(0, 0, 0, &processor));
    EXPECT_FALSE(registry.requestPort(1, 0, 0, nullptr));
    EXPECT_FALSE(registry.requestPort(0, 9, 0, &processor));
    driver->setOpenFails("Pad-2", true);
    EXPECT_FALSE(registry.requestPort(1, 2, 0, nullptr));
    EXPECT_FALSE(registry.requestPort(0, 2, 0, &processor));
    EXPECT_FALSE(registry.isPortActive(1, 2));
    EXPECT_FALSE(registry.isPortActive(0, 2));
    registry.CloseAllOpendPortAndDeleteAllTransporters();
}

// Checks closing on the driver's side as well as through the registry's answers.
TEST_F(ComuControllerTest, ClosingAllReleasesEveryPortAndSendsNoMore)
{
    ComuController registry(kDeviceId, nullptr);
    registry.CloseAllOpendPortAndDeleteAllTransporters();  // nothing open: nothing happens
    RecordingProcessor a(1, FTYPE_ALL), b(3, FTYPE_SYSEX_ONLY);
    ASSERT_TRUE(registry.setMessageProcessorAndOpenPort(&a));
    ASSERT_TRUE(registry.setMessageProcessorAndOpenPort(&b));
    ASSERT_TRUE(registry.requestPort(1, 3, 0, nullptr));
    registry.CloseAllOpendPortAndDeleteAllTransporters();
    for (const char *name : {"Pad-1", "Pad-3"})
        EXPECT_FALSE(driver->isInputOpen(name));
    EXPECT_FALSE(driver->isOutputOpen("Pad-3"));
    MPEVENT event = request(3);
    EXPECT_EQ(registry.midiOutDispatch(event, MPASYNC_SEND_NOW), E_FAIL);
    // Closing drops the open ports, not the list of known ones.
    EXPECT_EQ(registry.getInputPortList().size(), 5);
}

// Four threads send long messages through one port at once; the chunks of different messages must
// not mix.
TEST_F(ComuControllerTest, SendersOfOnePortAreSerialised)
{
    ComuController registry(kDeviceId, nullptr);
    ASSERT_TRUE(registry.requestPort(1, 1, 0, nullptr));
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&registry, t] {
            // Each thread fills its message with its own number, 0 to 3, which later tells whose
            // chunk is whose. With F0 in front, 5001 bytes go out.
            std::vector<std::uint8_t> bytes(5000, std::uint8_t(t));  // two chunks each
            bytes.back() = 0xF7;
            MPEVENT e;
            e.type = MPEVENT_SYSEX;
            e.port = 1;
            e.data = bytes.data();
            e.length = int(bytes.size());
            EXPECT_EQ(registry.midiOutDispatch(e, MPASYNC_SEND_NOW), S_OK);
        });
    }
    // The threads use the registry by reference, so they must end before it goes out of scope.
    for (auto &s : senders)
        s.join();
    // Four messages of two chunks each.
    ASSERT_TRUE(eventually([&] { return driver->sent("Pad-1").size() == 8; }));
    const auto sent = driver->sent("Pad-1");
    // Each message's two chunks follow each other.
    for (std::size_t i = 0; i < sent.size(); i += 2) {
        EXPECT_EQ(sent[i].bytes.front(), 0xF0);
        EXPECT_EQ(sent[i + 1].bytes.back(), 0xF7);
        // Byte 1 of the first chunk, just after F0, and byte 0 of the second are both the sender's
        // number. Chunks from two threads would differ here.
        EXPECT_EQ(sent[i].bytes[1], sent[i + 1].bytes[0]);
    }
}

} // namespace
