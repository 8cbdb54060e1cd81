#pragma once

#include <QPoint>

class QMouseEvent;

// Where a drag from a page would start, and whether a move starts it: the
// left button went down there and the pointer, still holding it, has since
// moved the toolkit's drag distance.
class DragStart
{
public:
    // A left-button press marks the start; other buttons leave it.
    void press(const QMouseEvent *event);
    // True when the move begins the drag.
    bool begins(const QMouseEvent *event) const;
    QPoint position() const { return m_position; }

private:
    QPoint m_position;
};
