/*
 * Keeps the point of the last left press so that later moves can be measured against it, and
 * paints the pixmap a drag carries.
 */
#include "editor/pages/DragStart.h"

#include "controls/SkinFonts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

void DragStart::press(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_position = event->position().toPoint();
}

bool DragStart::begins(const QMouseEvent *event) const
{
    return (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_position).manhattanLength() >= QApplication::startDragDistance();
}

QPixmap DragStart::picture(const QImage &background, const QFont &font, const QColor &color, const QRect &textArea,
                           int alignment, const QString &text)
{
    QImage picture = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setFont(SkinFonts::drawn(font));
    painter.setPen(color);
    painter.drawText(textArea, alignment, text);
    // DestinationIn scales what is already painted by the alpha of the fill: 192 / 255 is about
    // 0.75. It has to follow the text, or the text would stay fully opaque.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 192));
    painter.end();
    return QPixmap::fromImage(picture);
}
