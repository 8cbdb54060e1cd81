#pragma once

// Drives widgets as a person does: pointer events go to the top-level
// window at a point inside the widget, so the toolkit's own hit tests,
// propagation, event filters and implicit pointer grab decide who gets them;
// and toolkit warnings fail the test that caused them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace UserPointer {

// The centre of the widget and a point one pixel inside each corner, named
// for the failure messages.
inline QList<std::pair<const char *, QPoint>> facePoints(const QWidget *widget)
{
    const QRect r = widget->rect();
    const int right = qMax(0, r.width() - 2);
    const int bottom = qMax(0, r.height() - 2);
    const int left = qMin(1, right);
    const int top = qMin(1, bottom);
    return {{"centre", r.center()},
            {"top left", QPoint(left, top)},
            {"top right", QPoint(right, top)},
            {"bottom left", QPoint(left, bottom)},
            {"bottom right", QPoint(right, bottom)}};
}

// The point in the coordinates of the widget's top-level window.
inline QPoint inWindow(const QWidget *widget, const QPoint &local)
{
    return widget->mapTo(widget->window(), local);
}

inline QWindow *windowOf(const QWidget *widget)
{
    return widget->window()->windowHandle();
}

inline void press(QWidget *widget, const QPoint &local, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(windowOf(widget), button, Qt::NoModifier, inWindow(widget, local));
}

inline void release(QWidget *widget, const QPoint &local, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(windowOf(widget), button, Qt::NoModifier, inWindow(widget, local));
}

inline void click(QWidget *widget, const QPoint &local, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(windowOf(widget), button, Qt::NoModifier, inWindow(widget, local));
}

inline void doubleClick(QWidget *widget, const QPoint &local)
{
    QTest::mouseDClick(windowOf(widget), Qt::LeftButton, Qt::NoModifier, inWindow(widget, local));
}

// A move with whatever buttons are held since the last press.
inline void moveTo(QWidget *widget, const QPoint &local)
{
    QTest::mouseMove(windowOf(widget), inWindow(widget, local));
}

// A move to a point of the screen, wherever the window stands now.
inline void moveToGlobal(QWidget *widget, const QPoint &global)
{
    QWindow *window = windowOf(widget);
    QTest::mouseMove(window, window->mapFromGlobal(global));
}

// A press, a move in a few steps by offset (on the screen: the pointer's
// path does not follow a window that moves) and a release there.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &offset, int steps = 6)
{
    const QPoint start = widget->mapToGlobal(from);
    press(widget, from);
    for (int i = 1; i <= steps; ++i)
        moveToGlobal(widget, start + offset * i / steps);
    QWindow *window = windowOf(widget);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(start + offset));
}

inline void wheel(QWidget *widget, const QPoint &local, const QPoint &angleDelta)
{
    QWindow *window = windowOf(widget);
    const QPointF at(inWindow(widget, local));
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &event);
}

// Records every warning, critical and fatal message of the toolkit while it
// lives; a test asserts that none came. Debug and info messages pass, and so
// do the offscreen platform's notes that it cannot raise a window or grab
// the keyboard for a popup (a real display can).
class WarningGuard
{
public:
    WarningGuard()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&WarningGuard::handle);
    }
    ~WarningGuard()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    WarningGuard(const WarningGuard &) = delete;
    WarningGuard &operator=(const WarningGuard &) = delete;

    QStringList warnings() const
    {
        QMutexLocker lock(&m_mutex);
        return m_warnings;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        WarningGuard *guard = s_current;
        const bool platformLimit = message.startsWith(QLatin1String("This plugin does not support"));
        if (guard && type != QtDebugMsg && type != QtInfoMsg && !platformLimit) {
            QMutexLocker lock(&guard->m_mutex);
            guard->m_warnings.append(message);
        }
        if (guard && guard->m_previous)
            guard->m_previous(type, context, message);
    }

    static inline WarningGuard *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_warnings;
};

} // namespace UserPointer
