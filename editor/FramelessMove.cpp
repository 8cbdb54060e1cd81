#include "editor/FramelessMove.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

FramelessMove::FramelessMove(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

void FramelessMove::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QWidget *under = m_window->childAt(event->position().toPoint());
    if (under && !under->isEnabled())
        return;
    m_offset = event->globalPosition().toPoint() - m_window->pos();
    m_state = State::Moving;
    // Whatever ends this press sequence ends the move, wherever it is
    // delivered; the window only hears of the events its children leave.
    qApp->installEventFilter(this);
}

void FramelessMove::follow(QMouseEvent *event)
{
    if (m_state == State::Moving && (event->buttons() & Qt::LeftButton))
        m_window->move(event->globalPosition().toPoint() - m_offset);
}

void FramelessMove::finish()
{
    stop();
    m_offset = QPoint();
}

void FramelessMove::stop()
{
    if (m_state == State::Idle)
        return;
    m_state = State::Idle;
    qApp->removeEventFilter(this);
}

bool FramelessMove::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::DragEnter:
    case QEvent::UngrabMouse:
        // The offset stays for the window's release handler.
        stop();
        break;
    case QEvent::WindowDeactivate:
        if (watched == m_window)
            stop();
        break;
    default:
        break;
    }
    return false;
}
