#pragma once

#include <QLabel>

// A short-lived green outline over part of a widget, shown after a copy or
// a paste. It lives half a second, longer while it is clicked and held
// (invisible then), and deletes itself.
class FlashFrame : public QLabel
{
    Q_OBJECT

public:
    explicit FlashFrame(QWidget *parent = nullptr);

    // Outlines the rectangle (the target's coordinates) when it is valid,
    // otherwise the whole target. A null target does nothing.
    static void flash(QWidget *target, const QRect &rect);

    static constexpr int LifeMs = 500;
    static constexpr int HeldCheckMs = 100;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    bool m_cleared = false;
};
