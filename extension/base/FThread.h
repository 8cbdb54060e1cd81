#pragma once

#include "extension/base/String.h"

#include <atomic>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#endif

// A thread whose body is run(). The owner starts it, waits for it and destroys
// it from its own thread; the object must outlive run().
class FThread {
public:
    static constexpr int32_t kLowestLevel = 0;
    static constexpr int32_t kNormalLevel = 2;
    static constexpr int32_t kHighestLevel = 5;

    explicit FThread(const char* name);
    virtual ~FThread();

    FThread(const FThread&) = delete;
    FThread& operator=(const FThread&) = delete;

    // Level 0 (idle) to 5 (time critical); before start the level is kept for
    // start to apply. False for a level outside 0 to 5 or when the system
    // refuses it.
    virtual bool setPriority(int32_t level);
    virtual void idle();
    // The thread's body; its result is the thread's exit code.
    virtual uint32_t run();

    bool start();
    // True when the thread ended within the time (negative: no limit), or was
    // never started.
    bool waitForEnd(int32_t milliseconds);
    // Lets go of the thread. A thread that has ended is reaped; one that still
    // runs is left to finish on its own, so its object must then stay alive.
    void end();

    int32_t priority() const { return m_priority; }
    const char* name() const { return m_name.narrowText(); }
    bool hasEnded() const;

    // The Windows thread priority for a level, by the process's priority
    // class (normal or any other); 0 for a level outside 0 to 5.
    static int windowsPriority(int32_t level, bool normalProcessClass);

private:
#ifdef _WIN32
    static DWORD WINAPI entry(void* thread);
    HANDLE m_handle = nullptr;
#else
    static void* entry(void* thread);
    pthread_t m_handle{};
    bool m_hasHandle = false;
    mutable std::mutex m_endMutex;
    std::condition_variable m_endSignal;
    bool m_ended = false;
#endif
    uint32_t runAndFinish();

    int32_t m_priority = kNormalLevel;
    std::atomic<uint32_t> m_threadId{0};
    bool m_startCalled = false;
    String m_name;
};
