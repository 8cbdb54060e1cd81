/*
 * Cuts one cell out of a combined image and paints it: draw() takes the cell's size from
 * cellSize() and its corner from position().
 */
#include "controls/SpriteCell.h"

#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QSize>

namespace SpriteCell {

QSize cellSize(const QPixmap &image, int categories, int rows)
{
    // A count of 0 is treated as 1 to avoid dividing by zero; 100 pixels in 3 rows give 33 each.
    return QSize(image.width() / qMax(1, categories), image.height() / qMax(1, rows));
}

QPoint position(Qt::Alignment alignment, const QSize &widget, const QSize &cell)
{
    int x = 0;
    // 0x1f keeps only the horizontal flags, so AlignCenter still matches AlignHCenter here.
    switch (int(alignment) & 0x1f) {
    case Qt::AlignRight: x = widget.width() - cell.width(); break;
    case Qt::AlignHCenter: x = (widget.width() - cell.width()) / 2; break;
    default: break;
    }
    int y = 0;
    switch (int(alignment) & 0xe0) {
    case Qt::AlignBottom: y = widget.height() - cell.height(); break;
    case Qt::AlignVCenter: y = (widget.height() - cell.height()) / 2; break;
    default: break;
    }
    return QPoint(x, y);
}

void draw(QPainter *painter, const QPixmap &image, int categories, int rows, int row,
          Qt::Alignment alignment, const QSize &widget)
{
    if (image.isNull())
        return;
    const QSize cell = cellSize(image, categories, rows);
    painter->drawPixmap(position(alignment, widget, cell), image,
                        QRect(0, row * cell.height(), cell.width(), cell.height()));
}

} // namespace SpriteCell
