#pragma once

#include "device/midi/MessageProcessor.h"
#include "device/midi/TMIDIReaderRefConInterface.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// Keeps a copy of every event it is given; can hold the push thread on its
// first event until released (or for twenty seconds at most).
class RecordingProcessor : public MessageProcessor, public TMIDIReaderRefConInterface
{
public:
    struct Copy
    {
        MPEVENT event;
        std::vector<std::uint8_t> data;
    };

    RecordingProcessor(unsigned int portId, FType fType) : MessageProcessor(portId, nullptr, fType) {}

    bool process(MPEVENT *event) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Copy copy{*event, std::vector<std::uint8_t>(event->data, event->data + event->length)};
        copy.event.data = nullptr;
        m_events.push_back(copy);
        m_changed.notify_all();
        // Bounded, so a test that fails while holding still gets its port closed.
        m_changed.wait_for(lock, kLongestHold, [&] { return !m_holding; });
        return true;
    }
    void handleEvent(MPEVENT &event) override { process(&event); }

    void hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding = true;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding = false;
        m_changed.notify_all();
    }
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_events.size() >= count; });
    }
    std::vector<Copy> events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    static constexpr std::chrono::seconds kLongestHold{20};

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Copy> m_events;
    bool m_holding = false;
};
