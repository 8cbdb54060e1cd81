#include "device/midi/TMIDIEventPushThread.h"

#include "device/midi/TMIDITransport.h"

void TMIDIEventPushThread::run()
{
    for (;;) {
        m_transport->inputWaiting().wait();
        if (m_transport->processInput(0, nullptr) != 0 || isInterruptionRequested())
            return;
    }
}
