#pragma once

#include <QObject>

#include <functional>

// A display that follows many memory items refreshes through this: each
// change only marks it stale, and the refresh runs once when control returns
// to the event loop, however many items changed in between. So a write
// reaches the keyboard without waiting for text to be measured and drawn,
// and a bulk change costs one refresh instead of one per item.
//
// GUI thread only, like the displays it serves.
class CoalescedRefresh : public QObject
{
    Q_OBJECT

public:
    CoalescedRefresh(std::function<void()> refresh, QObject *parent);

public slots:
    // Marks the display stale and schedules one refresh.
    void request();
    // Refreshes now when stale, for a reader that needs the display current
    // before the event loop runs again.
    void flush();

protected:
    bool event(QEvent *event) override;

private:
    std::function<void()> m_refresh;
    bool m_stale = false;
};
