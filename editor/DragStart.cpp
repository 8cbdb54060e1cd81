/*
 * Remembers where the left button went down and measures later moves from there, so press must
 * come before begins.
 */
#include "editor/DragStart.h"

#include <QApplication>
#include <QMouseEvent>

void DragStart::press(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_position = event->position().toPoint();
}

bool DragStart::begins(const QMouseEvent *event) const
{
    // Manhattan length adds both axes: 6 across and 4 down count as 10.
    return (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_position).manhattanLength() >= QApplication::startDragDistance();
}
