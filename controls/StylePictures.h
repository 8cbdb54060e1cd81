#pragma once

#include <QImage>

// The small two-colour pictures that the application style draws: the tree's
// branch box, the menu's check indicator and the scroll bar arrows.
namespace StylePictures {

// 9 x 9 box with a minus sign (open) or a plus sign (closed).
const QImage &branchBox(bool open);
// 5 x 5 square, grey in the off form and green in the on form.
const QImage &checkIndicator(bool on);
// 10 x 7 for Qt::UpArrow and Qt::DownArrow, 7 x 10 for Qt::LeftArrow and
// Qt::RightArrow; the triangle turns green while pressed.
const QImage &scrollArrow(Qt::ArrowType arrow, bool pressed);

} // namespace StylePictures
