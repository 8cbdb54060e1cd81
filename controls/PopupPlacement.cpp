/*
 * Finds the available area of the screen under a point, or of the primary screen when the point is
 * on none, and shifts a popup that would cross its right or bottom edge. Without any screen the
 * position is returned unshifted.
 */
#include "controls/PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

QRect availableGeometryAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

namespace PopupPlacement {

QPoint besideAnchor(const QRect &anchor, const QSize &size)
{
    const QRect screen = availableGeometryAt(anchor.topLeft());
    if (screen.isNull())
        return QPoint(anchor.right() + 1, anchor.top());
    int x = anchor.right() + 1;
    // QRect::right() is the last column inside. With a screen ending at 1919, an anchor ending at
    // 1850 and a width of 100, 1919 < 1950, so x becomes 1820 and the popup ends at 1919.
    if (screen.right() < anchor.right() + size.width())
        x = screen.right() - size.width() + 1;
    int y = anchor.top();
    if (screen.bottom() + 1 < anchor.top() + size.height())
        y = screen.bottom() - size.height() + 1;
    return QPoint(x, y);
}

QPoint atPoint(const QPoint &point, const QSize &size)
{
    const QRect screen = availableGeometryAt(point);
    QPoint result = point;
    if (screen.isNull())
        return result;
    // Flips to the other side of the point instead of sliding along the edge: on that screen x
    // 1900 with width 100 becomes 1800.
    if (result.x() + size.width() > screen.right() + 1)
        result.rx() -= size.width();
    if (result.y() + size.height() > screen.bottom() + 1)
        result.ry() -= size.height();
    return result;
}

} // namespace PopupPlacement
