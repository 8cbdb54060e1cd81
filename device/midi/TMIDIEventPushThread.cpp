/*
 * Sleeps until the transport's event is set, then has the transport process its pending input,
 * looping until that returns nonzero or an interruption is requested.
 */
#include "device/midi/TMIDIEventPushThread.h"

#include "device/midi/TMIDITransport.h"

void TMIDIEventPushThread::waitForEnd()
{
    wait();
    (void)m_ended.load(std::memory_order_acquire);
}

void TMIDIEventPushThread::run()
{
    drain();
    m_ended.store(true, std::memory_order_release);
}

void TMIDIEventPushThread::drain()
{
    for (;;) {
        m_transport->inputWaiting().wait();
        if (m_transport->processInput(0, nullptr) != 0 || isInterruptionRequested())
            return;
    }
}
