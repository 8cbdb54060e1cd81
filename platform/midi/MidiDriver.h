#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Receives the bytes of an open input as the driver delivers them: whole short
// messages, system-exclusive data in pieces of any size.
class MidiInputSink
{
public:
    virtual ~MidiInputSink() = default;
    virtual void receive(const std::uint8_t *bytes, std::size_t count) = 0;
};

// An open input; destroying it stops delivery before the destructor returns.
class MidiInputConnection
{
public:
    virtual ~MidiInputConnection() = default;
};

// An open output. send() may be called from more than one thread.
class MidiOutputConnection
{
public:
    virtual ~MidiOutputConnection() = default;
    virtual bool send(const std::uint8_t *bytes, std::size_t count) = 0;
    // Whether the device is still there to send to.
    virtual bool connected() const = 0;
    // Makes a send that is blocked in the driver give up.
    virtual void cancel() = 0;
};

// One MIDI system: its input and output devices, in the order of their device
// indices, and the means to open them.
class MidiDriver
{
public:
    enum class Side { Input, Output };

    virtual ~MidiDriver() = default;

    virtual std::vector<std::string> deviceNames(Side side) = 0;
    virtual std::unique_ptr<MidiInputConnection> openInput(unsigned index, MidiInputSink *sink) = 0;
    virtual std::unique_ptr<MidiOutputConnection> openOutput(unsigned index) = 0;

    // The driver the MIDI functions use: the ALSA sequencer, or the virtual
    // driver when the environment variable QZ_MIDI_DRIVER is "virtual".
    static MidiDriver &current();
    // Replaces the current driver; the driver must outlive every handle opened on it.
    static void setCurrent(MidiDriver *driver);
};

} // namespace platform
