#pragma once

#include "extension/base/FThread.h"

#include <atomic>
#include <cstdint>

class IReceiver;
class ISender;
class SysExQueue;

// The worker of one SysEx queue: sleeps until the queue is signalled, then
// hands every queued buffer to its receiver or sender, until asked to quit.
class ExtensionThread : public FThread {
public:
    // How long a stop waits for the worker before letting it go.
    static constexpr int32_t kStopTimeoutMs = 30000;

    ExtensionThread();

    // A sender only reads the buffers; with freeBuffers the worker frees each
    // one after send.
    void bindSender(ISender* sender, SysExQueue* queue, bool freeBuffers);
    // A receiver owns every buffer it is given.
    void bindReceiver(IReceiver* receiver, SysExQueue* queue);

    uint32_t run() override;

    // Clears the queue's quit flag, binds a new worker to it and starts it.
    // Null when the worker could not be started.
    static ExtensionThread* startSender(ISender* sender, SysExQueue* queue);
    static ExtensionThread* startReceiver(IReceiver* receiver, SysExQueue* queue);

    // Asks the worker to quit and waits for it at most timeoutMs. A worker that
    // ended is deleted and true returned. One that did not is let go and left
    // alive, since it may still be inside a receive or send: its object is
    // never freed, and its queue reports inUse while it runs.
    static bool stop(ExtensionThread* worker, int32_t timeoutMs = kStopTimeoutMs);

private:
    static ExtensionThread* startBound(ExtensionThread* worker, SysExQueue* queue);
    bool isAskedToStop() const;
    void drain();

    IReceiver* m_receiver = nullptr;
    ISender* m_sender = nullptr;
    SysExQueue* m_queue = nullptr;
    bool m_freeBuffers = true;
    bool m_countedInQueue = false;
    std::atomic<bool> m_stopRequested{false};
};
