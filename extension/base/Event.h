#pragma once

#include <cstdint>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

// An auto-reset event, not signalled at creation: a wait consumes the signal.
// Events created with the same name share one state.
class Event {
public:
    explicit Event(const char* name = nullptr);
    ~Event();

    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // False when the event could not be created; it then never signals.
    bool isValid() const;

    void set();
    void reset();
    void wait();
    // A negative time waits without limit. True when the event was signalled.
    bool waitFor(int32_t milliseconds);

#ifndef _WIN32
    struct State;
#endif

private:
#ifdef _WIN32
    HANDLE m_handle;
#else
    std::shared_ptr<State> m_state;
#endif
};
