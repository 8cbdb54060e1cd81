#pragma once

#include "platform/midi/MidiDriver.h"

namespace platform {

// The ALSA sequencer as MIDI system: every port of every other client is a
// device, named after its client with the suffix "-k" for the client's k-th
// port on that side, so a keyboard with three ports reads as name-1, name-2,
// name-3. Without a sequencer there are no devices and every open fails.
class AlsaMidiDriver : public MidiDriver
{
public:
    static AlsaMidiDriver &instance();

    std::vector<std::string> deviceNames(Side side) override;
    std::unique_ptr<MidiInputConnection> openInput(unsigned index, MidiInputSink *sink) override;
    std::unique_ptr<MidiOutputConnection> openOutput(unsigned index) override;

private:
    struct Address
    {
        int client;
        int port;
        std::string name;
    };
    static std::vector<Address> enumerate(Side side);
};

} // namespace platform
