#pragma once

#include <QPixmap>
#include <QPoint>

class QFont;
class QImage;
class QMouseEvent;
class QRect;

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

    // The picture under the pointer while a page drags: the text drawn
    // without smoothing onto the background, three quarters opaque so that
    // what lies under the pointer shows through.
    static QPixmap picture(const QImage &background, const QFont &font, const QColor &color, const QRect &textArea,
                           int alignment, const QString &text);

private:
    QPoint m_position;
};
