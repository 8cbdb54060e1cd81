#include "extension/ExtensionThread.h"

#include "extension/IReceiver.h"
#include "extension/ISender.h"
#include "extension/SysExQueue.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

// Workers that did not stop in time. They are kept here, never freed, so
// that nothing frees memory a still running worker uses.
void keepStrayWorker(ExtensionThread* worker)
{
    static std::mutex mutex;
    static auto* strays = new std::vector<ExtensionThread*>;
    std::lock_guard<std::mutex> guard(mutex);
    strays->push_back(worker);
}

} // namespace

ExtensionThread::ExtensionThread() : FThread("FThread") {}

void ExtensionThread::bindSender(ISender* sender, SysExQueue* queue, bool freeBuffers)
{
    m_sender = sender;
    m_queue = queue;
    m_freeBuffers = freeBuffers;
}

void ExtensionThread::bindReceiver(IReceiver* receiver, SysExQueue* queue)
{
    m_receiver = receiver;
    m_queue = queue;
}

uint32_t ExtensionThread::run()
{
    if (!m_queue)
        return 0;
    SysExQueue* queue = m_queue;
    const bool counted = m_countedInQueue;
    for (;;) {
        queue->wait();
        if (isAskedToStop())
            break;
        drain();
        // A stop request that arrived during the drain had its wake-up
        // cleared by the reset above; looking again here keeps it.
        if (isAskedToStop())
            break;
    }
    if (counted)
        queue->workerEnded();
    return 0;
}

void ExtensionThread::drain()
{
    m_queue->lock();
    while (m_queue->count() > 0) {
        uint8_t* buffer = m_queue->first();
        if (buffer) {
            if (m_receiver)
                m_receiver->receive(buffer);
            if (m_sender)
                m_sender->send(buffer);
        }
        m_queue->removeFirst();
        if (buffer && !m_receiver && m_freeBuffers)
            delete[] buffer;
    }
    m_queue->resetEvent();
    m_queue->unlock();
}

ExtensionThread* ExtensionThread::startSender(ISender* sender, SysExQueue* queue)
{
    auto* worker = new (std::nothrow) ExtensionThread;
    if (!worker)
        return nullptr;
    worker->bindSender(sender, queue, true);
    return startBound(worker, queue);
}

ExtensionThread* ExtensionThread::startReceiver(IReceiver* receiver, SysExQueue* queue)
{
    auto* worker = new (std::nothrow) ExtensionThread;
    if (!worker)
        return nullptr;
    worker->bindReceiver(receiver, queue);
    return startBound(worker, queue);
}

ExtensionThread* ExtensionThread::startBound(ExtensionThread* worker, SysExQueue* queue)
{
    // A queue without its event could not be waited on: its worker would spin.
    if (!queue || !queue->isValid()) {
        delete worker;
        return nullptr;
    }
    queue->clearQuit();
    queue->workerStarted();
    worker->m_countedInQueue = true;
    if (!worker->start()) {
        queue->workerEnded();
        delete worker;
        return nullptr;
    }
    // Buffers left from an earlier worker are drained without waiting for
    // the next message.
    queue->lock();
    bool pending = queue->count() > 0;
    queue->unlock();
    if (pending)
        queue->signal();
    return worker;
}

bool ExtensionThread::isAskedToStop() const
{
    // The worker's own flag outlasts a later start on the same queue, which
    // clears the queue's flag: a worker that was let go still ends.
    return m_stopRequested || m_queue->isQuit();
}

bool ExtensionThread::stop(ExtensionThread* worker, int32_t timeoutMs)
{
    if (!worker)
        return true;
    worker->m_stopRequested = true;
    SysExQueue* queue = worker->m_queue;
    if (queue) {
        queue->setQuit();
        queue->signal();
    }
    if (!worker->waitForEnd(timeoutMs)) {
        worker->end();
        keepStrayWorker(worker);
        return false;
    }
    worker->end();
    delete worker;
    return true;
}
