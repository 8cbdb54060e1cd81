// The program's icon for the desktop's menus: one of the keyboard's knobs,
// lit green, on a rounded tile of the window's body colour.
#pragma once

#include <QImage>

namespace AppIcon {

// The sizes of the hicolor icon theme that desktops look up for a menu entry.
inline constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon drawn at size x size pixels; small sizes leave out the scale.
QImage draw(int size);

} // namespace AppIcon
