#include "platform/midi/MidiApi.h"
#include "platform/midi/VirtualMidiDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The environment picks the driver on first use; nothing else in this program
// touches the MIDI functions before.
TEST(MidiDriverChoice, EnvironmentSelectsTheVirtualDriver)
{
    setenv("QZ_MIDI_DRIVER", "virtual", 1);
    EXPECT_EQ(&platform::MidiDriver::current(), &platform::VirtualMidiDriver::instance());
    platform::VirtualMidiDriver::instance().addOutput("Demo-1");
    EXPECT_EQ(midiOutGetNumDevs(), 1u);
    platform::VirtualMidiDriver::instance().reset();
}
