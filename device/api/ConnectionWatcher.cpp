#include "device/api/ConnectionWatcher.h"

#include "device/api/KeyboardSink.h"

#include <QTimerEvent>

ConnectionWatcher::ConnectionWatcher(unsigned int portId, memAPI *api, FType fType, int periodMs)
    : MessageProcessor(portId, api, fType), m_sink(keyboardSinkOf(api))
{
    m_timerId = startTimer(periodMs);
}

ConnectionWatcher::~ConnectionWatcher()
{
    if (m_timerId)
        killTimer(m_timerId);
}

bool ConnectionWatcher::process(MPEVENT *)
{
    m_activitySeen.store(true);
    if (m_sink)
        m_sink->portActivity();
    return true;
}

void ConnectionWatcher::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    // Something arrived during this period: the keyboard is there. Only a
    // whole silent period marks it offline, 5 to 10 s after its last message.
    if (m_activitySeen.exchange(false))
        return;
    if (m_sink && m_sink->isOnline())
        m_sink->setOnline(0);
}
