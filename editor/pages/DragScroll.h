#pragma once

#include <QBasicTimer>
#include <QObject>

class QAbstractSlider;

// Scrolls a list one row at a steady pace while a drag holds the pointer in
// one of its margins, so that rows out of sight can still be reached.
class DragScroll : public QObject
{
public:
    enum Direction { Up, Down };

    DragScroll(QAbstractSlider *scrollBar, int intervalMs, QObject *parent = nullptr);

    // A scroll under way keeps its pace and only turns.
    void start(Direction direction);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QAbstractSlider *m_scrollBar;
    int m_intervalMs;
    Direction m_direction = Up;
    QBasicTimer m_timer;
};
