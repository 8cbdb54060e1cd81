/*
 * Gathers a burst of change notices into one posted event and runs the callback when that event
 * arrives, or sooner through flush(); m_stale keeps the two paths from repeating each other.
 */
#include "controls/CoalescedRefresh.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

const QEvent::Type RefreshEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

CoalescedRefresh::CoalescedRefresh(std::function<void()> refresh, QObject *parent)
    : QObject(parent), m_refresh(std::move(refresh))
{
}

void CoalescedRefresh::request()
{
    if (m_stale)
        return;
    m_stale = true;
    QCoreApplication::postEvent(this, new QEvent(RefreshEvent));
}

void CoalescedRefresh::flush()
{
    if (!m_stale)
        return;
    // Cleared before the callback runs, so a request made during it posts a new event.
    m_stale = false;
    m_refresh();
}

bool CoalescedRefresh::event(QEvent *event)
{
    if (event->type() != RefreshEvent)
        return QObject::event(event);
    flush();
    return true;
}
