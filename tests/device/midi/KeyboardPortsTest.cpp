/*
 * Runs a bulk dump through the registry against a simulated keyboard: two requests go out on the
 * output port and 64 messages come back on the data input, while a separate watch input stays
 * quiet until it is pulsed. Events carry system exclusive data without the leading F0, so the test
 * strips it from requests and puts it back before verifying checksums. The virtual driver is
 * shared, so it is reset before and after use.
 */
#include "device/midi/ComuController.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/Eventually.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::VirtualMidiDriver;

// The registry opened the way the editor opens a keyboard: the watch input,
// the data input and the output, against the simulated keyboard.
TEST(KeyboardPorts, BulkDumpAndActivityThroughTheRegistry)
{
    // Settings are redirected to a temporary folder before the registry exists, which keeps the
    // user's own settings out of the test.
    QTemporaryDir settingsDir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    VirtualMidiDriver &driver = VirtualMidiDriver::install();
    driver.reset();
    // The registry and the keyboard live in the inner block, so both are gone before the driver is
    // reset at the end. The registry, declared later, goes first.
    const unsigned char deviceId[2] = {0x7F, 0x09};
    {
        SimulatedKeyboard keyboard(driver);
        keyboard.setSplitSize(7);  // the driver hands the dump over in small pieces
        ComuController registry(deviceId, nullptr);
        EXPECT_EQ(registry.getInputPortList().size(), 3);

        RecordingProcessor watcher(keyboard.watchInputPort(), FTYPE_ALL);
        RecordingProcessor decoder(keyboard.dataInputPort(), FTYPE_SYSEX_ONLY);
        ASSERT_TRUE(registry.setMessageProcessorAndOpenPort(&decoder));
        ASSERT_TRUE(registry.setMessageProcessorAndOpenPort(&watcher));
        ASSERT_TRUE(registry.requestPort(1, keyboard.outputPort(), 0, nullptr));

        for (int block = 0; block < 2; ++block) {
            const KeyboardSysEx::Bytes request = KeyboardSysEx::dumpRequest(block);
            MPEVENT event;
            event.type = MPEVENT_SYSEX;
            event.port = keyboard.outputPort();
            // Skips the F0 at the front and shortens the length by the same byte; the registry
            // adds it again on sending.
            event.data = request.data() + 1;
            event.length = int(request.size()) - 1;
            ASSERT_EQ(registry.midiOutDispatch(event, MPASYNC_SEND_NOW), S_OK);
        }
        ASSERT_TRUE(decoder.waitFor(64));
        const auto events = decoder.events();
        // Exactly 64 messages, 32 for each of the two requests on average, and no extra pieces
        // although the driver splits the stream every 7 bytes.
        ASSERT_EQ(events.size(), 64u);
        for (int i = 0; i < 64; ++i) {
            // The checksum test wants the complete message, so one byte more is allocated and F0
            // goes into it.
            KeyboardSysEx::Bytes message(events[i].data.size() + 1);
            message[0] = 0xF0;
            std::copy(events[i].data.begin(), events[i].data.end(), message.begin() + 1);
            EXPECT_TRUE(KeyboardSysEx::bulkChecksumOk(message)) << i;
            EXPECT_EQ(events[i].event.port, keyboard.dataInputPort());
        }
        // Nine bytes before the payload and two after it are cut off, leaving the data to compare
        // with the keyboard's own copy.
        EXPECT_EQ(KeyboardSysEx::Bytes(events[1].data.begin() + 9, events[1].data.end() - 2),
                  keyboard.blockData(0, 0));
        // A whole dump has passed by now, and none of it may reach the watch input's processor.
        EXPECT_TRUE(watcher.events().empty());

        keyboard.pulseWatchPort();
        ASSERT_TRUE(watcher.waitFor(1));
        EXPECT_EQ(watcher.events()[0].event.port, keyboard.watchInputPort());

        registry.CloseAllOpendPortAndDeleteAllTransporters();
        // The keyboard saw the two dump requests and nothing else, not even on closing.
        EXPECT_EQ(keyboard.received().size(), 2u);
    }
    driver.reset();
}

} // namespace
