#include "tools/skingen/AppIcon.h"

#include "tools/skingen/SkinDraw.h"
#include "tools/skingen/SkinPalette.h"

#include <QPainter>
#include <QRadialGradient>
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
    if (size >= 32) {
        for (int i = 0; i <= 10; ++i) {
            const qreal a = qDegreesToRadians(-225.0 + 27.0 * i);
            const QPointF dir(qCos(a), -qSin(a));
            p.setPen(QPen(P::green, (i == 0 || i == 10 || i == 5) ? 2.4 : 1.6));
            p.drawLine(c + dir * 24.0, c + dir * 27.5);
        }
    }
    // The green ring of the selected knob.
    p.setPen(QPen(P::greenBright, size >= 32 ? 2.0 : 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 21.0, 21.0);

    // Knob body: a dark skirt and a lit cap.
    p.setPen(QPen(QColor(10, 10, 10), 1.0));
    QRadialGradient skirt(c + QPointF(-5, -6), 24);
    skirt.setColorAt(0, QColor(96, 96, 96));
    skirt.setColorAt(1, QColor(28, 28, 28));
    p.setBrush(skirt);
    p.drawEllipse(c, 18.0, 18.0);
    QRadialGradient cap(c + QPointF(-4, -5), 16);
    cap.setColorAt(0, QColor(150, 150, 150));
    cap.setColorAt(1, QColor(58, 58, 58));
    p.setBrush(cap);
    p.setPen(QPen(QColor(30, 30, 30), 1.0));
    p.drawEllipse(c, 12.5, 12.5);

    // The pointer, turned a little to the right of twelve o'clock.
    const qreal a = qDegreesToRadians(60.0);
    const QPointF dir(qCos(a), -qSin(a));
    p.setPen(QPen(P::greenBright, size >= 32 ? 3.0 : 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + dir * 4.0, c + dir * 15.0);
    return image;
}

} // namespace AppIcon
