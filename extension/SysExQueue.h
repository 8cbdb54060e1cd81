#pragma once

#include "extension/base/Event.h"
#include "extension/base/FLock.h"
#include "extension/base/String.h"
#include "extension/base/TArray.h"

#include <atomic>
#include <cstdint>

// A named queue of message buffers (allocated with new[], each ending at its
// first 0xF7) drained by one worker thread. Every buffer in the queue belongs
// to the queue until its worker takes it out.
//
// Producers: lock, append, unlock, then signal (push does exactly that).
class SysExQueue {
public:
    explicit SysExQueue(const char* name);
    // Frees the buffers still queued.
    ~SysExQueue();

    SysExQueue(const SysExQueue&) = delete;
    SysExQueue& operator=(const SysExQueue&) = delete;

    // False when the queue's event could not be created: no worker could wait on it.
    bool isValid() const { return m_event.isValid(); }
    const char* name() const { return m_name.narrowText(); }

    void lock() { m_lock.lock(); }
    void unlock() { m_lock.unlock(); }
    // These four expect the lock to be held.
    bool append(uint8_t* buffer);
    int32_t count() const { return m_buffers.size(); }
    uint8_t* first();
    void removeFirst();

    void signal() { m_event.set(); }
    void resetEvent() { m_event.reset(); }
    void wait() { m_event.wait(); }

    void setQuit() { m_quit = true; }
    void clearQuit() { m_quit = false; }
    bool isQuit() const { return m_quit; }

    // Queues the buffer by the producer rule. A buffer that cannot be queued
    // is freed and false returned.
    bool push(uint8_t* buffer);

    // Started workers are counted in until their run ends, so that a queue is never
    // freed under a worker that did not stop in time.
    void workerStarted() { ++m_runningWorkers; }
    void workerEnded() { --m_runningWorkers; }
    bool inUse() const { return m_runningWorkers > 0; }

private:
    std::atomic<bool> m_quit{false};
    String m_name;
    Event m_event;
    FLock m_lock;
    TArray<uint8_t*> m_buffers{0, 10};
    std::atomic<int32_t> m_runningWorkers{0};
};
