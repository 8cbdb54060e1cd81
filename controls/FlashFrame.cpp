/*
 * Draws the outline into a transparent pixmap, shows it in a child label over the target and lets
 * timer ticks decide when it goes. Each tick kills its timer, then either starts a shorter one
 * while the frame is held or hides and deletes the frame.
 */
#include "controls/FlashFrame.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>

FlashFrame::FlashFrame(QWidget *parent)
    : QLabel(parent)
{
    // A click gives the frame focus, which is how timerEvent() recognises a press that began on
    // it.
    setFocusPolicy(Qt::ClickFocus);
}

void FlashFrame::flash(QWidget *target, const QRect &rect)
{
    if (!target)
        return;
    const QRect area = rect.isValid() ? rect : QRect(0, 0, target->width(), target->height());

    QPixmap outline(area.size());
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setPen(QPen(QColor(0, 255, 0), 1));
        // A one-pixel pen draws one pixel beyond the given size: an area 100 wide needs 99 to keep
        // its right edge inside the pixmap.
        painter.drawRect(0, 0, area.width() - 1, area.height() - 1);
    }

    auto *frame = new FlashFrame(target);
    frame->setGeometry(area);
    frame->setPixmap(outline);
    frame->show();
    // Paints at once, without waiting for the event loop.
    frame->repaint();
    frame->startTimer(LifeMs);
}

void FlashFrame::timerEvent(QTimerEvent *event)
{
    killTimer(event->timerId());
    if (hasFocus() && QApplication::mouseButtons() != Qt::NoButton) {
        // Held: stay, invisible, so the press keeps its target until released.
        if (!m_cleared) {
            setPixmap(QPixmap());
            repaint();
            m_cleared = true;
        }
        startTimer(HeldCheckMs);
        return;
    }
    hide();
    if (parentWidget())
        parentWidget()->repaint();
    deleteLater();
}
