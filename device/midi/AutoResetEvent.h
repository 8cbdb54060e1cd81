#pragma once

#include <QMutex>
#include <QWaitCondition>

#include "platform/SanitizerNotes.h"

// An event object that wakes one waiter and then resets itself; a signal
// given while nobody waits is kept for the next wait.
class AutoResetEvent
{
public:
    void set()
    {
        QMutexLocker locker(&m_mutex);
        m_signalled = true;
        m_condition.wakeOne();
    }

    void reset()
    {
        QMutexLocker locker(&m_mutex);
        m_signalled = false;
    }

    // Waits at most timeoutMs milliseconds (forever when negative); true when signalled.
    bool wait(int timeoutMs = -1)
    {
        QMutexLocker locker(&m_mutex);
        QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                : QDeadlineTimer(timeoutMs);
        while (!m_signalled) {
            if (!waitForWake(deadline))
                break;
        }
        const bool signalled = m_signalled;
        m_signalled = false;
        return signalled;
    }

private:
    // The wait gives the mutex up and takes it back inside the toolkit.
    bool waitForWake(QDeadlineTimer deadline)
    {
        platform::sanitizer::lockReleased(&m_mutex);
        const bool woken = m_condition.wait(&m_mutex, deadline);
        platform::sanitizer::lockTaken(&m_mutex);
        return woken;
    }

    QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_signalled = false;
};
