/*
 * Computes window positions in screen coordinates, without touching a window. A stored position is
 * clamped so that a corner stays visible; after a drag, the title strip is tested against the
 * screens and, if out of reach, the position is moved just far enough.
 */
#include "editor/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

// The part of the window that stays on screen after a restore.
constexpr int CornerMargin = 19;
// The title strip: its height and the width kept free at either end.
constexpr int StripHeight = 22;
constexpr int StripInset = 11;

} // namespace

QPoint clampToArea(const QPoint &stored, const QSize &window, const QRect &area)
{
    // With an area from 0 to 1919 and a window 800 wide, x is held between -780 and 1900. The
    // max() keeps the upper bound from falling below the lower one in a tiny area, which
    // std::clamp does not allow.
    const int x = std::clamp(stored.x(), area.left() - window.width() + CornerMargin + 1,
                             std::max(area.left() - window.width() + CornerMargin + 1,
                                      area.right() - CornerMargin));
    const int y = std::clamp(stored.y(), area.top() - window.height() + CornerMargin + 1,
                             std::max(area.top() - window.height() + CornerMargin + 1,
                                      area.bottom() - CornerMargin));
    return QPoint(x, y);
}

bool titleStripReachable(const QRect &window, const QList<QRect> &areas)
{
    return std::any_of(areas.cbegin(), areas.cend(), [&](const QRect &area) {
        return window.top() >= area.top() && window.top() + StripHeight < area.bottom()
            && window.left() + StripInset < area.right() && area.left() < window.right() - StripInset;
    });
}

QPoint pullOntoArea(const QPoint &dragged, const QSize &window, const QRect &area)
{
    QPoint result = dragged;
    // Each axis is corrected by itself, so a position good on one keeps it. For the same area and
    // window, x = -900 becomes -789.
    if (result.y() < area.top())
        result.setY(area.top());
    else if (result.y() + StripHeight > area.bottom())
        result.setY(area.bottom() - StripHeight);
    if (result.x() + window.width() - StripInset < area.left())
        result.setX(area.left() - window.width() + StripInset);
    else if (result.x() + StripInset > area.right())
        result.setX(area.right() - StripInset);
    return result;
}

} // namespace WindowPlacement
