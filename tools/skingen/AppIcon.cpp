#include "tools/skingen/AppIcon.h"

#include "tools/skingen/SkinDraw.h"
#include "tools/skingen/SkinPalette.h"

#include <QPainter>
#include <QtMath>

namespace P = SkinPalette;

namespace AppIcon {

QImage draw(int size)
{
    QImage image = SkinDraw::canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Drawn on a 64-unit grid, whatever the size.
    p.scale(size / 64.0, size / 64.0);
    const QPointF c(32, 32);

    // The tile: the window's body with the title strip's dark edge.
    p.setPen(QPen(P::titleStrip, 2.0));
    p.setBrush(P::body);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    // The scale of the knob, from seven to five o'clock, where it still reads.
    if (size >= 32)
        SkinDraw::knobScale(p, c, 24.0, 27.5, P::green, 2.4, 1.6);
    // The green ring of the selected knob.
    p.setPen(QPen(P::greenBright, size >= 32 ? 2.0 : 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 21.0, 21.0);
    SkinDraw::knobBody(p, c, 18.0, 12.5, QColor(150, 150, 150));

    // The pointer, turned a little to the right of twelve o'clock.
    const qreal a = qDegreesToRadians(60.0);
    const QPointF dir(qCos(a), -qSin(a));
    p.setPen(QPen(P::greenBright, size >= 32 ? 3.0 : 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + dir * 4.0, c + dir * 15.0);
    return image;
}

} // namespace AppIcon
