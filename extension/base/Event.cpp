/*
 * Implements the event twice: over a Windows event handle, and elsewhere over a flag guarded by a
 * mutex and a condition variable. In the second form a named event finds its state in a
 * process-wide registry, so equal names within the process share one flag, while an unnamed event
 * gets a state of its own. set raises the flag and a successful wait lowers it again.
 */
#include "extension/base/Event.h"

#ifdef _WIN32

Event::Event(const char* name) : m_handle(CreateEventA(nullptr, FALSE, FALSE, name)) {}

Event::~Event()
{
    if (m_handle)
        CloseHandle(m_handle);
}

bool Event::isValid() const
{
    return m_handle != nullptr;
}

void Event::set()
{
    if (m_handle)
        SetEvent(m_handle);
}

void Event::reset()
{
    if (m_handle)
        ResetEvent(m_handle);
}

void Event::wait()
{
    waitFor(-1);
}

bool Event::waitFor(int32_t milliseconds)
{
    if (!m_handle)
        return false;
    DWORD limit = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
    return WaitForSingleObject(m_handle, limit) == WAIT_OBJECT_0;
}

#else

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

struct Event::State {
    std::mutex mutex;
    std::condition_variable signalled;
    bool isSet = false;
};

namespace {

// Names of the process's events. Entries whose events are gone are pruned at
// the next creation, so destroying an event never touches the registry.
struct EventRegistry {
    std::mutex mutex;
    // Weak entries let a state die with its last event.
    std::map<std::string, std::weak_ptr<Event::State>> byName;
};

EventRegistry& registry()
{
    static EventRegistry instance;
    return instance;
}

} // namespace

Event::Event(const char* name)
{
    if (!name) {
        m_state = std::make_shared<State>();
        return;
    }
    EventRegistry& events = registry();
    // Held from the pruning to the insertion, so two threads creating the same name end up with
    // one state.
    std::lock_guard<std::mutex> guard(events.mutex);
    for (auto it = events.byName.begin(); it != events.byName.end();) {
        if (it->second.expired())
            it = events.byName.erase(it);
        else
            ++it;
    }
    // A new name gets an empty entry here, whose lock gives null and leads to a fresh state.
    std::weak_ptr<State>& shared = events.byName[name];
    m_state = shared.lock();
    if (!m_state) {
        m_state = std::make_shared<State>();
        shared = m_state;
    }
}

Event::~Event() = default;

bool Event::isValid() const
{
    return m_state != nullptr;
}

void Event::set()
{
    {
        std::lock_guard<std::mutex> guard(m_state->mutex);
        m_state->isSet = true;
    }
    m_state->signalled.notify_one();
}

void Event::reset()
{
    std::lock_guard<std::mutex> guard(m_state->mutex);
    m_state->isSet = false;
}

void Event::wait()
{
    waitFor(-1);
}

bool Event::waitFor(int32_t milliseconds)
{
    std::unique_lock<std::mutex> guard(m_state->mutex);
    // The predicate returns at once for an earlier set and ignores spurious wake-ups.
    if (milliseconds < 0)
        m_state->signalled.wait(guard, [this] { return m_state->isSet; });
    else if (!m_state->signalled.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                          [this] { return m_state->isSet; }))
        return false;
    // Cleared under the mutex, so one set lets one waiter through.
    m_state->isSet = false;
    return true;
}

#endif
