#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <chrono>
#include <functional>

// Runs this thread's event loop until the condition holds; false after the
// time-out. For conditions that queued signals, timers or another thread's
// posted events make true (a plain poll is tests/support/Eventually.h). The
// pause between rounds spares the processor; the benchmarks shorten it.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000,
                    std::chrono::microseconds pause = std::chrono::milliseconds(1))
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Outside an event loop, widgets closed with delete-on-close go only here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::usleep(static_cast<unsigned long>(pause.count()));
    }
    return true;
}
