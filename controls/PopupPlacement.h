#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the kit's popups open, against the available geometry of the screen
// that holds the anchor (or point).
namespace PopupPlacement {

// Top-left corner of a popup opening right of the anchor, with its top at the
// anchor's top; pushed left and up so that it stays on the screen.
QPoint besideAnchor(const QRect &anchor, const QSize &size);

// Top-left corner of a popup shown at a point: moved left (up) by its own width
// (height) when it does not fit right of (below) the point.
QPoint atPoint(const QPoint &point, const QSize &size);

} // namespace PopupPlacement
