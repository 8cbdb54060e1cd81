#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Moving the frameless main window with the pointer. A left press that
// reaches the window (one that no enabled control took) picks the window up,
// moves with the left button held carry it along, and the move ends on any
// release, on the next press, when a drag begins or the window loses the
// pointer: a press sequence that something else finishes (a drag swallows
// its release) never leaves the window moving.
class FramelessMove : public QObject
{
public:
    enum class State { Idle, Moving };

    explicit FramelessMove(QWidget *window);

    State state() const { return m_state; }
    // The pointer's offset from the window's corner at the press that began
    // the last move; zero after finish().
    QPoint offset() const { return m_offset; }

    // A left press the window received itself. A press on a disabled
    // control (which the toolkit hands on to the window) starts nothing.
    void press(QMouseEvent *event);
    // Follows the pointer while moving.
    void follow(QMouseEvent *event);
    // Ends the move and forgets the offset.
    void finish();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stop();

    QWidget *m_window;
    State m_state = State::Idle;
    QPoint m_offset;
};
