// Drawing helpers shared by every skin image: captions, panels, fields,
// LCD windows, arrows, and the rows of a button sprite.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <functional>

namespace SkinDraw {

// A new image of the given size, transparent, or opaque black when opaque.
QImage canvas(int width, int height, bool opaque = false);

// The skin's caption face at a pixel size.
QFont captionFont(int pixelSize, bool bold = true);

// A caption in the caption face.
void caption(QPainter &p, const QRect &r, const QString &text, const QColor &color, int pixelSize,
             int flags = Qt::AlignCenter, bool bold = true);

// A raised panel: fill, light top-left edge, dark bottom-right edge.
void raised(QPainter &p, const QRect &r, const QColor &fill);
// A sunken well: dark top-left edge, light bottom-right edge.
void sunken(QPainter &p, const QRect &r, const QColor &fill);
// A text field with a sunken one-pixel border.
void textField(QPainter &p, const QRect &r);
// An LCD window with a dark bezel.
void lcdWindow(QPainter &p, const QRect &r, const QColor &glass);

// A solid triangle pointing up, down, left or right, centred in r.
void arrow(QPainter &p, const QRectF &r, Qt::ArrowType direction, const QColor &color);

// The face of a push button: a gradient body with a one-pixel border.
// pressedLook: the green face of a button that is on or held down.
void buttonFace(QPainter &p, const QRect &r, bool pressedLook, int radius = 2);

// A knob's scale: eleven ticks from seven to five o'clock between the radii
// inner and outer, the two ends and the middle drawn wider.
void knobScale(QPainter &p, const QPointF &centre, qreal inner, qreal outer, const QColor &color,
               qreal majorWidth, qreal minorWidth);
// A knob's body: a dark skirt and a cap lit from the top left.
void knobBody(QPainter &p, const QPointF &centre, qreal skirtRadius, qreal capRadius, const QColor &capLight);

// Draws `rows` cells of size cell, one under the other, each by draw(p, cellRect, row).
void spriteRows(QPainter &p, QSize cell, int rows,
                const std::function<void(QPainter &, const QRect &, int)> &draw);

} // namespace SkinDraw
