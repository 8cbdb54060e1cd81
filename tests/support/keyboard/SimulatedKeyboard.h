#pragma once

#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/keyboard/KeyboardSysEx.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A QZ keyboard on the virtual MIDI driver. It adds three input and three
// output devices named "<name>-1" .. "<name>-3"; it listens to what the editor
// sends to its port 3, answers on input port 3 and sends activity on input
// port 1. Its template memory starts with sample content that differs in every
// item. All calls are thread-safe; answers are sent from the thread that
// delivered the editor's message.
class SimulatedKeyboard
{
public:
    using Bytes = KeyboardSysEx::Bytes;
    static constexpr int kTemplateCount = 30;
    static constexpr int kKnobCount = 8;

    explicit SimulatedKeyboard(platform::VirtualMidiDriver &driver, const std::string &name = "Tolvex QZ");
    ~SimulatedKeyboard();

    SimulatedKeyboard(const SimulatedKeyboard &) = delete;
    SimulatedKeyboard &operator=(const SimulatedKeyboard &) = delete;

    // The editor's port numbers (1-based device indices) of the keyboard's ports.
    unsigned int watchInputPort() const;  // input port 1
    unsigned int dataInputPort() const;   // input port 3
    unsigned int outputPort() const;      // output port 3
    std::string deviceName(int port) const;  // "<name>-<port>"

    // Template memory.
    std::string templateName(int t) const;
    int controlType(int t) const;
    std::string vstiName(int t) const;
    std::string displayName(int t, int knob) const;
    int ccNumber(int t, int knob) const;
    std::uint32_t remoteNumber(int t, int knob) const;
    int displayFormat(int t, int knob) const;
    void setTemplateName(int t, const std::string &name);
    void setControlType(int t, int value);
    void setVstiName(int t, const std::string &name);
    void setDisplayName(int t, int knob, const std::string &name);
    void setCcNumber(int t, int knob, int value);
    void setRemoteNumber(int t, int knob, std::uint32_t value);
    void setDisplayFormat(int t, int knob, int value);
    // The raw data of a template block (119 bytes for block 0, 13 for block 1).
    Bytes blockData(int block, int t) const;
    int currentTemplate() const;

    // What the editor sent: every complete message, in order of arrival.
    std::vector<Bytes> received() const;
    void clearReceived();
    // Waits until at least count messages were handled (stored, answered);
    // false after the timeout.
    bool waitForReceived(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // Received messages that were malformed or failed their checksum.
    int rejectedCount() const;

    // The keyboard's own actions.
    void sendDump(int block);               // header, 30 template blocks, footer
    void changeTemplate(int t);             // as if the user chose a template on the keyboard
    void pulseWatchPort();                  // one active-sensing byte on input port 1
    void startWatchTraffic(std::chrono::milliseconds interval);
    void stopWatchTraffic();
    void sendRaw(const Bytes &bytes);       // anything, on the data port, as one delivery

    // Faults, until cleared.
    void corruptChecksum(int block, int t);  // that template block goes out with a wrong checksum
    void dropBlock(int block, int t);        // that template block is left out of dumps
    void setSplitSize(std::size_t bytes);    // deliver messages in pieces of this size (0: whole)
    void setSilent(bool silent);             // record what arrives, act on nothing, send nothing
    void clearFaults();

private:
    void onEditorBytes(const Bytes &bytes);
    void handleMessage(const Bytes &message);
    void act(const Bytes &message);
    void applyParameterChange(const Bytes &message);
    void applyBulk(const Bytes &message);
    void deliver(const std::string &device, const Bytes &message);
    Bytes templateBlockMessage(int block, int t, bool corrupt) const;
    std::string readName(int block, int t, int offset, int size) const;
    void writeName(int block, int t, int offset, int size, const std::string &name);
    void reject();
    unsigned int portNumber(platform::MidiDriver::Side side, int port) const;

    platform::VirtualMidiDriver &m_driver;
    const std::string m_name;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::array<std::array<std::uint8_t, KeyboardSysEx::kBlock0Size>, kTemplateCount> m_block0{};
    std::array<std::array<std::uint8_t, KeyboardSysEx::kBlock1Size>, kTemplateCount> m_block1{};
    int m_currentTemplate = 0;
    std::vector<Bytes> m_received;
    std::size_t m_handled = 0;
    Bytes m_partial;  // a message from the editor that came in pieces
    int m_rejected = 0;

    std::set<std::pair<int, int>> m_corrupt;
    std::set<std::pair<int, int>> m_dropped;
    std::size_t m_splitSize = 0;
    bool m_silent = false;

    std::mutex m_trafficMutex;
    std::condition_variable m_trafficStop;
    bool m_trafficRunning = false;
    std::thread m_traffic;
};
