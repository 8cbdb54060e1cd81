#pragma once

#include <QThread>

#include <atomic>

class TMIDITransport;

// Drains one input transport whenever its event object is signalled, until the
// transport reports its stop record.
class TMIDIEventPushThread : public QThread
{
public:
    explicit TMIDIEventPushThread(TMIDITransport *transport) : m_transport(transport) {}

    // Waits until run() has returned; afterwards the caller may free what the
    // thread used. QThread::wait() alone hands the thread's end over inside the
    // toolkit's library, where the thread sanitizer cannot see it; the flag
    // that run() sets last makes the hand-over one it sees.
    void waitForEnd();

protected:
    void run() override;

private:
    void drain();

    TMIDITransport *m_transport;
    std::atomic<bool> m_ended{false};
};
