/*
 * Keeps two lists of simulated devices and hands out connections that share ownership of their
 * device, so a connection still has its device after that device leaves the list. One mutex guards
 * the lists and the state of the devices, and one condition variable wakes the threads that wait
 * on that state. Input runs from inject() into the sink under the mutex. Output runs from a
 * connection's send() through sendFrom(), which waits out a stall, records the message and then
 * calls the listener with the mutex released.
 */
#include "platform/midi/VirtualMidiDriver.h"

#include <algorithm>

namespace platform {

struct VirtualMidiDriver::Device
{
    std::string name;
    // Cleared when the device leaves its list; open connections read it to notice the loss.
    bool present = true;
    bool openFails = false;
    bool sendStalls = false;
    // Counts cancellations. A send gives up once the count differs from the one it started with:
    // started at 3, it fails when a cancel makes it 4, while a later send starts at 4 and goes
    // through.
    unsigned cancelGeneration = 0;
    MidiInputSink *sink = nullptr;  // set while the input is open
    bool outputOpen = false;
    std::deque<SentMessage> sent;
    OutputListener listener;
    int listenerCalls = 0;  // calls of the listener now running
};

class VirtualMidiDriver::InputConnection : public MidiInputConnection
{
public:
    InputConnection(VirtualMidiDriver *driver, std::shared_ptr<Device> device)
        : m_driver(driver), m_device(std::move(device))
    {
    }
    ~InputConnection() override
    {
        // Under the driver's lock, so no injection is still running into the sink.
        std::lock_guard<std::mutex> lock(m_driver->m_mutex);
        m_device->sink = nullptr;
    }

private:
    VirtualMidiDriver *m_driver;
    std::shared_ptr<Device> m_device;
};

class VirtualMidiDriver::OutputConnection : public MidiOutputConnection
{
public:
    OutputConnection(VirtualMidiDriver *driver, std::shared_ptr<Device> device)
        : m_driver(driver), m_device(std::move(device))
    {
    }
    ~OutputConnection() override
    {
        std::lock_guard<std::mutex> lock(m_driver->m_mutex);
        m_device->outputOpen = false;
        ++m_device->cancelGeneration;
        m_driver->m_changed.notify_all();
    }
    bool send(const std::uint8_t *bytes, std::size_t count) override
    {
        unsigned generation;
        {
            std::lock_guard<std::mutex> lock(m_driver->m_mutex);
            // Taken before the wait in sendFrom(), so a cancel that falls between the two locks
            // still stops this send.
            generation = m_device->cancelGeneration;
        }
        return m_driver->sendFrom(m_device, bytes, count, generation);
    }
    bool connected() const override
    {
        std::lock_guard<std::mutex> lock(m_driver->m_mutex);
        return m_device->present;
    }
    void cancel() override
    {
        std::lock_guard<std::mutex> lock(m_driver->m_mutex);
        ++m_device->cancelGeneration;
        m_driver->m_changed.notify_all();
    }

private:
    VirtualMidiDriver *m_driver;
    std::shared_ptr<Device> m_device;
};

VirtualMidiDriver &VirtualMidiDriver::instance()
{
    static VirtualMidiDriver driver;
    return driver;
}

VirtualMidiDriver &VirtualMidiDriver::install()
{
    VirtualMidiDriver &driver = instance();
    MidiDriver::setCurrent(&driver);
    return driver;
}

VirtualMidiDriver::VirtualMidiDriver() = default;
VirtualMidiDriver::~VirtualMidiDriver() = default;

void VirtualMidiDriver::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Marked gone before the lists let go of them, since connections keep their devices alive and
    // a stalled send checks only the device.
    for (auto *list : {&m_inputs, &m_outputs})
        for (auto &device : *list)
            device->present = false;
    m_inputs.clear();
    m_outputs.clear();
    m_changed.notify_all();
}

// Takes no lock: callers hold m_mutex for as long as they use the list.
std::vector<std::shared_ptr<VirtualMidiDriver::Device>> &VirtualMidiDriver::devices(Side side)
{
    return side == Side::Input ? m_inputs : m_outputs;
}

void VirtualMidiDriver::addInput(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto device = std::make_shared<Device>();
    device->name = name;
    m_inputs.push_back(device);
}

void VirtualMidiDriver::addOutput(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto device = std::make_shared<Device>();
    device->name = name;
    m_outputs.push_back(device);
}

bool VirtualMidiDriver::remove(Side side, const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto &list = devices(side);
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::shared_ptr<Device> &d) { return d->name == name; });
    if (it == list.end())
        return false;
    (*it)->present = false;
    // Later devices move down one index, so an index from an earlier deviceNames() may now name
    // another device.
    list.erase(it);
    m_changed.notify_all();
    return true;
}

bool VirtualMidiDriver::removeInput(const std::string &name) { return remove(Side::Input, name); }
bool VirtualMidiDriver::removeOutput(const std::string &name) { return remove(Side::Output, name); }

// Returns the first match or null; callers must already hold m_mutex, which cannot be locked twice
// by one thread.
std::shared_ptr<VirtualMidiDriver::Device> VirtualMidiDriver::find(Side side, const std::string &name) const
{
    const auto &list = side == Side::Input ? m_inputs : m_outputs;
    for (const auto &device : list)
        if (device->name == name)
            return device;
    return nullptr;
}

bool VirtualMidiDriver::inject(const std::string &inputName, const Bytes &bytes)
{
    // Held while the sink runs, so receive() must not call a method of this driver that locks the
    // mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &device : m_inputs) {
        // Looks past closed devices of the same name, unlike find(): with the first closed and the
        // second open, the second receives.
        if (device->name == inputName && device->sink) {
            // Empty input reaches no sink, yet the call still reports the open device.
            if (!bytes.empty())
                device->sink->receive(bytes.data(), bytes.size());
            return true;
        }
    }
    return false;
}

bool VirtualMidiDriver::isInputOpen(const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto device = find(Side::Input, name);
    return device && device->sink;
}

bool VirtualMidiDriver::isOutputOpen(const std::string &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto device = find(Side::Output, name);
    return device && device->outputOpen;
}

std::vector<VirtualMidiDriver::SentMessage> VirtualMidiDriver::sent(const std::string &outputName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto device = find(Side::Output, outputName);
    return device ? std::vector<SentMessage>(device->sent.begin(), device->sent.end()) : std::vector<SentMessage>();
}

void VirtualMidiDriver::clearSent(const std::string &outputName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto device = find(Side::Output, outputName))
        device->sent.clear();
}

void VirtualMidiDriver::setOutputListener(const std::string &outputName, OutputListener listener)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (auto device = find(Side::Output, outputName)) {
        device->listener = std::move(listener);
        // The old listener may belong to an object about to go away.
        m_changed.wait(lock, [&] { return device->listenerCalls == 0; });
    }
}

void VirtualMidiDriver::setOpenFails(const std::string &name, bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // At most one device a side changes, the first of that name; connections already open are not
    // affected.
    for (Side side : {Side::Input, Side::Output})
        if (auto device = find(side, name))
            device->openFails = fails;
}

void VirtualMidiDriver::setSendStalls(const std::string &name, bool stalls)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto device = find(Side::Output, name))
        device->sendStalls = stalls;
    m_changed.notify_all();
}

std::vector<std::string> VirtualMidiDriver::deviceNames(Side side)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (const auto &device : devices(side))
        names.push_back(device->name);
    return names;
}

std::unique_ptr<MidiInputConnection> VirtualMidiDriver::openInput(unsigned index, MidiInputSink *sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index >= m_inputs.size() || !sink)
        return nullptr;
    auto device = m_inputs[index];
    // One connection at a time: a second open fails until the first connection is destroyed.
    if (device->openFails || device->sink)
        return nullptr;
    device->sink = sink;
    return std::make_unique<InputConnection>(this, device);
}

std::unique_ptr<MidiOutputConnection> VirtualMidiDriver::openOutput(unsigned index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index >= m_outputs.size())
        return nullptr;
    auto device = m_outputs[index];
    if (device->openFails || device->outputOpen)
        return nullptr;
    device->outputOpen = true;
    return std::make_unique<OutputConnection>(this, device);
}

bool VirtualMidiDriver::sendFrom(const std::shared_ptr<Device> &device, const std::uint8_t *bytes,
                                 std::size_t count, unsigned cancelGeneration)
{
    OutputListener listener;
    Bytes message(bytes, bytes + count);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Passes at once when the device does not stall; otherwise a release, a removal or a
        // cancel ends the wait.
        m_changed.wait(lock, [&] {
            return !device->sendStalls || !device->present
                   || device->cancelGeneration != cancelGeneration;
        });
        if (!device->present || device->cancelGeneration != cancelGeneration)
            return false;
        // At 10000 entries the oldest goes first, so the list never exceeds the limit.
        if (device->sent.size() >= SentLimit)
            device->sent.pop_front();
        device->sent.push_back({message, Clock::now()});
        // Copied and counted under one lock, so setOutputListener() either sees this call running
        // or has already replaced the listener.
        listener = device->listener;
        if (listener)
            ++device->listenerCalls;
    }
    if (listener) {
        // Runs unlocked so the listener may call the driver, for instance to inject() a reply; the
        // message is already in sent().
        listener(message);
        std::lock_guard<std::mutex> lock(m_mutex);
        --device->listenerCalls;
        m_changed.notify_all();
    }
    return true;
}

} // namespace platform
