/*
 * Steps a scroll bar once per timer tick until stop ends the ticks; start stores the direction
 * before looking at the timer, so a running scroll turns at its next tick without a restart.
 */
#include "editor/pages/DragScroll.h"

#include <QAbstractSlider>
#include <QTimerEvent>

DragScroll::DragScroll(QAbstractSlider *scrollBar, int intervalMs, QObject *parent)
    : QObject(parent), m_scrollBar(scrollBar), m_intervalMs(intervalMs)
{
}

void DragScroll::start(Direction direction)
{
    m_direction = direction;
    if (!m_timer.isActive())
        m_timer.start(m_intervalMs, this);
}

void DragScroll::stop()
{
    m_timer.stop();
}

void DragScroll::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_scrollBar->triggerAction(m_direction == Up ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
}
