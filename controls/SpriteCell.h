#pragma once

#include <Qt>

class QPainter;
class QPixmap;
class QPoint;
class QSize;

// How a skinned control cuts its combined image: columns are image
// categories, rows are visual states; the cell of the first column of the
// wanted row is drawn where the control's alignment puts it.
namespace SpriteCell {

// Width: image width / categories; height: image height / rows.
QSize cellSize(const QPixmap &image, int categories, int rows);

// Top-left corner of a cell of the given size inside the widget. Only the
// plain left/right/centre and top/bottom/centre bits count; anything else
// places the cell at 0 on that axis.
QPoint position(Qt::Alignment alignment, const QSize &widget, const QSize &cell);

// Draws row `row` of the first column; a null image draws nothing.
void draw(QPainter *painter, const QPixmap &image, int categories, int rows, int row,
          Qt::Alignment alignment, const QSize &widget);

} // namespace SpriteCell
