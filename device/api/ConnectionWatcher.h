#pragma once

#include "device/midi/MessageProcessor.h"

#include <QObject>

#include <atomic>

class KeyboardSink;

// Sits on a second input port of the keyboard, which carries every kind of
// message, and keeps memAPI's online state: a whole timer period without any
// message there marks the keyboard offline, and traffic while it is offline
// is reported as port activity. The timer runs on the thread that created the
// watcher; process() runs on the port's push thread.
class ConnectionWatcher : public MessageProcessor, public QObject
{
public:
    static constexpr int DefaultPeriodMs = 5000;

    ConnectionWatcher(unsigned int portId, memAPI *api, FType fType = FTYPE_ALL,
                      int periodMs = DefaultPeriodMs);
    ~ConnectionWatcher() override;

    bool process(MPEVENT *event) override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    KeyboardSink *const m_sink;
    int m_timerId = 0;
    std::atomic<bool> m_activitySeen{false};
};
