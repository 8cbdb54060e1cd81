#pragma once

#include <QMutex>
#include <QWaitCondition>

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
            if (!m_condition.wait(&m_mutex, deadline))
                break;
        }
        const bool signalled = m_signalled;
        m_signalled = false;
        return signalled;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_signalled = false;
};
