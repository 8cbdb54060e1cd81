#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the frameless main window may stand. Screen areas are the screens'
// available areas (without task bars); their right and bottom are inclusive.
namespace WindowPlacement {

// A stored position pulled back so that at least a 19-pixel corner of the
// window stays inside the area.
QPoint clampToArea(const QPoint &stored, const QSize &window, const QRect &area);

// Whether the window's title strip can still be grabbed on one of the areas.
bool titleStripReachable(const QRect &window, const QList<QRect> &areas);

// Where a drag that ends with the title strip off every screen puts the
// window: the dragged position, held inside the area of the cursor's screen.
QPoint pullOntoArea(const QPoint &dragged, const QSize &window, const QRect &area);

} // namespace WindowPlacement
