#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <algorithm>

using namespace KeyboardSysEx;
using Side = platform::MidiDriver::Side;

SimulatedKeyboard::SimulatedKeyboard(platform::VirtualMidiDriver &driver, const std::string &name)
    : m_driver(driver), m_name(name)
{
    for (int t = 0; t < kTemplateCount; ++t) {
        setTemplateName(t, "Template " + std::to_string(t + 1));
        setControlType(t, t % 2);
        setVstiName(t, "Synth " + std::to_string(t));
        for (int k = 0; k < kKnobCount; ++k) {
            setDisplayName(t, k, "K" + std::to_string(t) + "." + std::to_string(k));
            setCcNumber(t, k, (t * kKnobCount + k) % 128);
            setRemoteNumber(t, k, (std::uint32_t(t + 1) * 8388617u + std::uint32_t(k) * 1048583u) & 0x0FFFFFFF);
            setDisplayFormat(t, k, (t + k) % 2);
        }
    }
    for (int port = 1; port <= 3; ++port) {
        m_driver.addInput(deviceName(port));
        m_driver.addOutput(deviceName(port));
    }
    m_driver.setOutputListener(deviceName(3), [this](const Bytes &bytes) { onEditorBytes(bytes); });
}

SimulatedKeyboard::~SimulatedKeyboard()
{
    stopWatchTraffic();
    m_driver.setOutputListener(deviceName(3), nullptr);
    for (int port = 1; port <= 3; ++port) {
        m_driver.removeInput(deviceName(port));
        m_driver.removeOutput(deviceName(port));
    }
}

std::string SimulatedKeyboard::deviceName(int port) const
{
    return m_name + "-" + std::to_string(port);
}

unsigned int SimulatedKeyboard::portNumber(Side side, int port) const
{
    const std::vector<std::string> names = m_driver.deviceNames(side);
    auto it = std::find(names.begin(), names.end(), deviceName(port));
    return it == names.end() ? 0 : unsigned(it - names.begin()) + 1;
}

unsigned int SimulatedKeyboard::watchInputPort() const { return portNumber(Side::Input, 1); }
unsigned int SimulatedKeyboard::dataInputPort() const { return portNumber(Side::Input, 3); }
unsigned int SimulatedKeyboard::outputPort() const { return portNumber(Side::Output, 3); }

// ------------------------------------------------------------------ memory

std::string SimulatedKeyboard::readName(int block, int t, int offset, int size) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::uint8_t *data = block == 0 ? m_block0.at(t).data() : m_block1.at(t).data();
    std::string name(reinterpret_cast<const char *>(data + offset), size);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

void SimulatedKeyboard::writeName(int block, int t, int offset, int size, const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::uint8_t *data = block == 0 ? m_block0.at(t).data() : m_block1.at(t).data();
    for (int i = 0; i < size; ++i)
        data[offset + i] = i < int(name.size()) ? std::uint8_t(name[i]) : ' ';
}

std::string SimulatedKeyboard::templateName(int t) const
{
    return readName(0, t, kTemplateNameOffset, kTemplateNameSize);
}

std::string SimulatedKeyboard::vstiName(int t) const { return readName(1, t, kVstiNameOffset, kVstiNameSize); }

std::string SimulatedKeyboard::displayName(int t, int knob) const
{
    return readName(0, t, kDisplayNameOffset + kDisplayNameSize * knob, kDisplayNameSize);
}

void SimulatedKeyboard::setTemplateName(int t, const std::string &name)
{
    writeName(0, t, kTemplateNameOffset, kTemplateNameSize, name);
}

void SimulatedKeyboard::setVstiName(int t, const std::string &name)
{
    writeName(1, t, kVstiNameOffset, kVstiNameSize, name);
}

void SimulatedKeyboard::setDisplayName(int t, int knob, const std::string &name)
{
    writeName(0, t, kDisplayNameOffset + kDisplayNameSize * knob, kDisplayNameSize, name);
}

int SimulatedKeyboard::controlType(int t) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_block0.at(t)[kControlTypeOffset];
}

int SimulatedKeyboard::ccNumber(int t, int knob) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_block0.at(t).at(kCcNumberOffset + knob);
}

std::uint32_t SimulatedKeyboard::remoteNumber(int t, int knob) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return remoteNumberValue(m_block0.at(t).data() + kRemoteNumberOffset + 4 * knob);
}

int SimulatedKeyboard::displayFormat(int t, int knob) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_block0.at(t).at(kDisplayFormatOffset + knob);
}

void SimulatedKeyboard::setControlType(int t, int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_block0.at(t)[kControlTypeOffset] = std::uint8_t(value & 0x7F);
}

void SimulatedKeyboard::setCcNumber(int t, int knob, int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_block0.at(t).at(kCcNumberOffset + knob) = std::uint8_t(value & 0x7F);
}

void SimulatedKeyboard::setRemoteNumber(int t, int knob, std::uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Bytes bytes = remoteNumberBytes(value);
    std::copy(bytes.begin(), bytes.end(), m_block0.at(t).begin() + kRemoteNumberOffset + 4 * knob);
}

void SimulatedKeyboard::setDisplayFormat(int t, int knob, int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_block0.at(t).at(kDisplayFormatOffset + knob) = std::uint8_t(value & 0x7F);
}

SimulatedKeyboard::Bytes SimulatedKeyboard::blockData(int block, int t) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (block == 0)
        return Bytes(m_block0.at(t).begin(), m_block0.at(t).end());
    return Bytes(m_block1.at(t).begin(), m_block1.at(t).end());
}

int SimulatedKeyboard::currentTemplate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentTemplate;
}

// ------------------------------------------------------------------ received

std::vector<SimulatedKeyboard::Bytes> SimulatedKeyboard::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void SimulatedKeyboard::clearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
    m_handled = 0;
    m_rejected = 0;
}

bool SimulatedKeyboard::waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_handled >= count; });
}

int SimulatedKeyboard::rejectedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rejected;
}

void SimulatedKeyboard::onEditorBytes(const Bytes &bytes)
{
    // Long messages may come in several buffers; a piece without status
    // continues the message before it.
    std::vector<Bytes> complete;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::uint8_t b : bytes) {
            if (b == 0xF0)
                m_partial.assign(1, b);
            else if (!m_partial.empty())
                m_partial.push_back(b);
            if (b == 0xF7 && !m_partial.empty()) {
                complete.push_back(m_partial);
                m_partial.clear();
            }
        }
    }
    for (const Bytes &message : complete)
        handleMessage(message);
}

void SimulatedKeyboard::handleMessage(const Bytes &message)
{
    bool ours = message.size() >= 6 && message[1] == kManufacturer && message[3] == kModel[0]
                && message[4] == kModel[1];
    bool silent;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(message);
        if (!ours)
            ++m_rejected;
        silent = m_silent;
    }
    if (ours && !silent)
        act(message);
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_handled;
    m_changed.notify_all();
}

void SimulatedKeyboard::act(const Bytes &message)
{
    switch (message[2] >> 4) {
    case DumpRequest:
        if (message.size() == 9 && message[5] == 0x0E && message[6] <= 1 && message[7] == 0)
            sendDump(message[6]);
        else
            reject();
        break;
    case ParameterRequest:
        if (message.size() == 9 && message[5] == 0x0A && message[6] == 0 && message[7] == 0) {
            const std::uint8_t current = std::uint8_t(currentTemplate());
            deliver(deviceName(3), parameterChange(0x0A, 0x00, 0x00, {current}));
        }
        break;
    case ParameterChange:
        applyParameterChange(message);
        break;
    case BulkDump:
        applyBulk(message);
        break;
    default:
        reject();
        break;
    }
}

void SimulatedKeyboard::reject()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_rejected;
}

void SimulatedKeyboard::applyParameterChange(const Bytes &message)
{
    // F0 43 1n 7F 09 AH AM AL V.. F7
    const std::size_t values = message.size() >= 10 ? message.size() - 9 : 0;
    const std::uint8_t high = message.size() > 5 ? message[5] : 0;
    const std::uint8_t middle = message.size() > 6 ? message[6] : 0;
    const std::uint8_t low = message.size() > 7 ? message[7] : 0;
    if (values == 1 && high == 0x0A && middle == 0 && low == 0 && message[8] < kTemplateCount) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_currentTemplate = message[8];
        }
        // The keyboard confirms a change of its current template.
        deliver(deviceName(3), parameterChange(0x0A, 0x00, 0x00, {message[8]}));
        return;
    }
    const int blockSize = high == 0x10 ? kBlock0Size : high == 0x11 ? kBlock1Size : 0;
    // A remote number is written whole, at the start of its knob's four bytes.
    const bool remote = high == 0x10 && low >= kRemoteNumberOffset && low < kDisplayFormatOffset
                        && (low - kRemoteNumberOffset) % 4 == 0;
    const bool fits = blockSize > 0 && middle < kTemplateCount && (values == 1 || (values == 4 && remote))
                      && low + values <= std::size_t(blockSize);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!fits) {
        ++m_rejected;
        return;
    }
    std::uint8_t *data = high == 0x10 ? m_block0[middle].data() : m_block1[middle].data();
    std::copy(message.begin() + 8, message.begin() + 8 + values, data + low);
}

void SimulatedKeyboard::applyBulk(const Bytes &message)
{
    // F0 43 0n 7F 09 CH CL AH AM AL data CS F7
    std::lock_guard<std::mutex> lock(m_mutex);
    if (message.size() < 12 || !bulkChecksumOk(message)) {
        ++m_rejected;
        return;
    }
    const std::size_t count = std::size_t(message[5]) * 128 + message[6];
    if (count + 12 != message.size()) {
        ++m_rejected;
        return;
    }
    const std::uint8_t high = message[7], middle = message[8];
    if ((high == 0x0E || high == 0x0F) && count == 0 && middle <= 1)
        return;  // header or footer: nothing to store
    if (middle >= kTemplateCount) {
        ++m_rejected;
        return;
    }
    if (high == 0x10 && count == std::size_t(kBlock0Size))
        std::copy(message.begin() + 10, message.begin() + 10 + count, m_block0[middle].begin());
    else if (high == 0x11 && count == std::size_t(kBlock1Size))
        std::copy(message.begin() + 10, message.begin() + 10 + count, m_block1[middle].begin());
    else
        ++m_rejected;
}

// ------------------------------------------------------------------ sending

void SimulatedKeyboard::deliver(const std::string &device, const Bytes &message)
{
    std::size_t split;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_silent)
            return;
        split = m_splitSize;
    }
    if (split == 0 || split >= message.size()) {
        m_driver.inject(device, message);
        return;
    }
    for (std::size_t pos = 0; pos < message.size(); pos += split) {
        const std::size_t end = std::min(message.size(), pos + split);
        m_driver.inject(device, Bytes(message.begin() + pos, message.begin() + end));
    }
}

SimulatedKeyboard::Bytes SimulatedKeyboard::templateBlockMessage(int block, int t, bool corrupt) const
{
    Bytes message = bulkMessage(std::uint8_t(0x10 + block), std::uint8_t(t), 0x00, blockData(block, t));
    if (corrupt)
        message[message.size() - 2] = (message[message.size() - 2] + 1) & 0x7F;
    return message;
}

void SimulatedKeyboard::sendDump(int block)
{
    if (block != 0 && block != 1)
        return;
    std::set<std::pair<int, int>> corrupt, dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        corrupt = m_corrupt;
        dropped = m_dropped;
    }
    deliver(deviceName(3), blockHeader(block));
    for (int t = 0; t < kTemplateCount; ++t) {
        if (dropped.count({block, t}))
            continue;
        deliver(deviceName(3), templateBlockMessage(block, t, corrupt.count({block, t}) != 0));
    }
    deliver(deviceName(3), blockFooter(block));
}

void SimulatedKeyboard::changeTemplate(int t)
{
    if (t < 0 || t >= kTemplateCount)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_currentTemplate = t;
    }
    deliver(deviceName(3), parameterChange(0x0A, 0x00, 0x00, {std::uint8_t(t)}));
}

void SimulatedKeyboard::pulseWatchPort()
{
    deliver(deviceName(1), {0xFE});
}

void SimulatedKeyboard::startWatchTraffic(std::chrono::milliseconds interval)
{
    stopWatchTraffic();
    std::lock_guard<std::mutex> lock(m_trafficMutex);
    m_trafficRunning = true;
    m_traffic = std::thread([this, interval] {
        std::unique_lock<std::mutex> lock(m_trafficMutex);
        while (m_trafficRunning) {
            lock.unlock();
            pulseWatchPort();
            lock.lock();
            m_trafficStop.wait_for(lock, interval, [&] { return !m_trafficRunning; });
        }
    });
}

void SimulatedKeyboard::stopWatchTraffic()
{
    {
        std::lock_guard<std::mutex> lock(m_trafficMutex);
        m_trafficRunning = false;
        m_trafficStop.notify_all();
    }
    if (m_traffic.joinable())
        m_traffic.join();
}

void SimulatedKeyboard::sendRaw(const Bytes &bytes)
{
    m_driver.inject(deviceName(3), bytes);
}

// ------------------------------------------------------------------ faults

void SimulatedKeyboard::corruptChecksum(int block, int t)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_corrupt.insert({block, t});
}

void SimulatedKeyboard::dropBlock(int block, int t)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropped.insert({block, t});
}

void SimulatedKeyboard::setSplitSize(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_splitSize = bytes;
}

void SimulatedKeyboard::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

void SimulatedKeyboard::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_corrupt.clear();
    m_dropped.clear();
    m_splitSize = 0;
    m_silent = false;
}
