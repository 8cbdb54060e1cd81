/*
 * Paints the shared pieces of the skin through a painter the caller supplies. An image comes from
 * canvas(), the helpers draw on it in image coordinates, and spriteRows() repeats a drawing
 * callback down a column of cells. Apart from knobScale() and knobBody(), the drawing helpers save
 * and restore the painter, so a caller's pen, brush and hints survive them. Those two leave their
 * pen or brush behind and draw with whatever antialiasing the caller has set.
 */
#include "tools/skingen/SkinDraw.h"

#include "tools/skingen/SkinPalette.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

namespace SkinDraw {

QImage canvas(int width, int height, bool opaque)
{
    // The format decides how UnfilteredPng::write() stores the image: RGB32 has no alpha channel
    // and gives three bytes a pixel, the other format gives four.
    QImage image(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so this fill must come before any drawing.
    image.fill(opaque ? Qt::black : Qt::transparent);
    return image;
}

QFont captionFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, not points, keeps the text independent of the image's DPI.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void caption(QPainter &p, const QRect &r, const QString &text, const QColor &color, int pixelSize,
             int flags, bool bold)
{
    p.save();
    p.setFont(captionFont(pixelSize, bold));
    p.setPen(color);
    p.drawText(r, flags, text);
    p.restore();
}

void raised(QPainter &p, const QRect &r, const QColor &fill)
{
    p.save();
    p.fillRect(r, fill);
    p.setPen(SkinPalette::panelHigh);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The dark edges come last and so take the two corners they share with the light ones, bottom
    // left and top right.
    p.setPen(SkinPalette::panelLow);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.restore();
}

void sunken(QPainter &p, const QRect &r, const QColor &fill)
{
    p.save();
    p.fillRect(r, fill);
    p.setPen(SkinPalette::panelLow);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(SkinPalette::panelHigh);
    // The light edges start one pixel in, which leaves the shared corners to the dark lines drawn
    // before.
    p.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
    p.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
    p.restore();
}

void textField(QPainter &p, const QRect &r)
{
    p.save();
    p.fillRect(r, SkinPalette::field);
    p.setPen(SkinPalette::fieldEdge);
    // A one-pixel pen makes drawRect() cover one pixel more than the rectangle's width and height,
    // hence the -1 to stay inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QColor(200, 200, 200));
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.restore();
}

void lcdWindow(QPainter &p, const QRect &r, const QColor &glass)
{
    p.save();
    p.fillRect(r, SkinPalette::deep);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    QLinearGradient g(inner.topLeft(), inner.bottomLeft());
    g.setColorAt(0, glass.lighter(108));
    g.setColorAt(1, glass.darker(106));
    p.fillRect(inner, g);
    p.setPen(glass.darker(125));
    p.drawLine(inner.topLeft(), inner.topRight());
    p.restore();
}

// Puts the base on one side of r and the tip in the middle of the opposite side. For r = (4, 6, 7,
// 4) pointing up, the base runs from (4, 10) to (11, 10) and the tip is (7.5, 6). Values other
// than up, down and left point right.
void arrow(QPainter &p, const QRectF &r, Qt::ArrowType direction, const QColor &color)
{
    const QPointF c = r.center();
    const qreal w = r.width() / 2.0;
    const qreal h = r.height() / 2.0;
    QPolygonF tri;
    switch (direction) {
    case Qt::UpArrow: tri << QPointF(c.x() - w, c.y() + h) << QPointF(c.x() + w, c.y() + h) << QPointF(c.x(), c.y() - h); break;
    case Qt::DownArrow: tri << QPointF(c.x() - w, c.y() - h) << QPointF(c.x() + w, c.y() - h) << QPointF(c.x(), c.y() + h); break;
    case Qt::LeftArrow: tri << QPointF(c.x() + w, c.y() - h) << QPointF(c.x() + w, c.y() + h) << QPointF(c.x() - w, c.y()); break;
    default: tri << QPointF(c.x() - w, c.y() - h) << QPointF(c.x() - w, c.y() + h) << QPointF(c.x() + w, c.y()); break;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(tri);
    p.restore();
}

void buttonFace(QPainter &p, const QRect &r, bool pressedLook, int radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the border's centre line on pixel centres, so the antialiased
    // one-pixel pen stays sharp. A 15 x 15 cell gives a body from 0.5 to 14.5.
    const QRectF body = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    if (pressedLook) {
        g.setColorAt(0, QColor(40, 230, 40));
        g.setColorAt(1, QColor(0, 150, 0));
        p.setPen(SkinPalette::greenDark);
    } else {
        g.setColorAt(0, QColor(104, 104, 104));
        g.setColorAt(0.5, QColor(70, 70, 70));
        g.setColorAt(1, QColor(50, 50, 50));
        p.setPen(QColor(12, 12, 12));
    }
    p.setBrush(g);
    p.drawRoundedRect(body, radius, radius);
    // A one-pixel sheen under the top edge gives the face its relief.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pressedLook ? QColor(120, 255, 120, 160) : QColor(150, 150, 150, 140));
    // Shortened by the radius at both ends to keep the sheen off the rounded corners.
    p.drawLine(r.left() + radius, r.top() + 1, r.right() - radius, r.top() + 1);
    p.restore();
}

void knobScale(QPainter &p, const QPointF &centre, qreal inner, qreal outer, const QColor &color,
               qreal majorWidth, qreal minorWidth)
{
    for (int i = 0; i <= 10; ++i) {
        // Eleven ticks 27 degrees apart span 270 degrees.
        const qreal a = qDegreesToRadians(-225.0 + 27.0 * i);
        const QPointF dir(qCos(a), -qSin(a));
        p.setPen(QPen(color, (i == 0 || i == 10 || i == 5) ? majorWidth : minorWidth));
        p.drawLine(centre + dir * inner, centre + dir * outer);
    }
}

void knobBody(QPainter &p, const QPointF &centre, qreal skirtRadius, qreal capRadius, const QColor &capLight)
{
    p.setPen(QPen(QColor(10, 10, 10), 1.0));
    // The light's centre lies up and left of the knob. Beyond the gradient's radius the last
    // colour simply continues, so the far rim is evenly dark.
    QRadialGradient skirt(centre + QPointF(-5, -6), skirtRadius + 5);
    skirt.setColorAt(0, QColor(96, 96, 96));
    skirt.setColorAt(1, QColor(28, 28, 28));
    p.setBrush(skirt);
    p.drawEllipse(centre, skirtRadius, skirtRadius);
    QRadialGradient cap(centre + QPointF(-4, -5), capRadius + 3);
    cap.setColorAt(0, capLight);
    cap.setColorAt(1, QColor(58, 58, 58));
    p.setBrush(cap);
    p.setPen(QPen(QColor(30, 30, 30), 1.0));
    p.drawEllipse(centre, capRadius, capRadius);
}

void spriteRows(QPainter &p, QSize cell, int rows,
                const std::function<void(QPainter &, const QRect &, int)> &draw)
{
    for (int row = 0; row < rows; ++row) {
        const QRect r(QPoint(0, row * cell.height()), cell);
        // Saving for each row keeps one cell's pen, hints, clip and composition mode from reaching
        // the next.
        p.save();
        p.setClipRect(r);
        draw(p, r, row);
        p.restore();
    }
}

} // namespace SkinDraw
