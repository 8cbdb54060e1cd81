#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include "platform/SanitizerNotes.h"

// Tells a sender that the output buffer it waits for has been played. Only the
// buffer announced with expect() counts, so a late completion of a buffer the
// sender gave up on never ends the wait for the next one.
class OutputDoneSignal
{
public:
    void expect(const void *buffer)
    {
        QMutexLocker locker(&m_mutex);
        m_expected = buffer;
        m_done = false;
    }

    // Called from the driver's callback thread.
    void finished(const void *buffer)
    {
        QMutexLocker locker(&m_mutex);
        if (buffer == m_expected) {
            m_done = true;
            m_condition.wakeAll();
        }
    }

    // True when the expected buffer finished within the time; forgets it either way.
    bool wait(int timeoutMs)
    {
        QMutexLocker locker(&m_mutex);
        QDeadlineTimer deadline(timeoutMs);
        while (!m_done && waitForWake(deadline)) {
        }
        const bool done = m_done;
        m_expected = nullptr;
        m_done = false;
        return done;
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
    const void *m_expected = nullptr;
    bool m_done = false;
};
