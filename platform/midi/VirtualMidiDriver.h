#pragma once

#include "platform/midi/MidiDriver.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A MIDI system without hardware, driven by tests and demonstrations: devices
// are added and removed by name, input is injected as a driver would deliver
// it, and what the program sends is recorded with the time it left.
// "Input" devices are those the program receives from, "output" devices those
// it sends to. Where names repeat, the name-based calls act on the first device
// of that name. Each output device keeps only its last SentLimit messages, so
// a program left running on the virtual driver does not grow without bound.
class VirtualMidiDriver : public MidiDriver
{
public:
    using Clock = std::chrono::steady_clock;
    using Bytes = std::vector<std::uint8_t>;
    static constexpr std::size_t SentLimit = 10000;

    struct SentMessage
    {
        Bytes bytes;
        Clock::time_point time;
    };
    // Called on the sending thread with each message sent to an output device.
    using OutputListener = std::function<void(const Bytes &)>;

    // The one virtual driver of the process.
    static VirtualMidiDriver &instance();
    // Makes the virtual driver the current one and returns it.
    static VirtualMidiDriver &install();

    VirtualMidiDriver();
    ~VirtualMidiDriver() override;

    // Removes every device; connections still open see their device gone.
    void reset();

    void addInput(const std::string &name);
    void addOutput(const std::string &name);
    bool removeInput(const std::string &name);
    bool removeOutput(const std::string &name);

    // Delivers one piece of input to the open input device of that name; false
    // when no such device is open.
    bool inject(const std::string &inputName, const Bytes &bytes);
    bool isInputOpen(const std::string &name) const;
    bool isOutputOpen(const std::string &name) const;

    // The messages sent to the device, oldest first: at most the last SentLimit.
    std::vector<SentMessage> sent(const std::string &outputName) const;
    void clearSent(const std::string &outputName);
    // Replaces the listener and waits until no call of the old one is running;
    // not to be called from a listener.
    void setOutputListener(const std::string &outputName, OutputListener listener);

    // Failures on demand, for a device of either side with that name.
    void setOpenFails(const std::string &name, bool fails);
    // A stalled device accepts a send and never finishes it until released,
    // cancelled or removed.
    void setSendStalls(const std::string &name, bool stalls);

    std::vector<std::string> deviceNames(Side side) override;
    std::unique_ptr<MidiInputConnection> openInput(unsigned index, MidiInputSink *sink) override;
    std::unique_ptr<MidiOutputConnection> openOutput(unsigned index) override;

private:
    struct Device;
    class InputConnection;
    class OutputConnection;

    std::shared_ptr<Device> find(Side side, const std::string &name) const;
    std::vector<std::shared_ptr<Device>> &devices(Side side);
    bool remove(Side side, const std::string &name);
    bool sendFrom(const std::shared_ptr<Device> &device, const std::uint8_t *bytes,
                  std::size_t count, unsigned cancelGeneration);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<Device>> m_inputs;
    std::vector<std::shared_ptr<Device>> m_outputs;
};

} // namespace platform
