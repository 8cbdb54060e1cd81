/*
 * Draws each control picture from code on a transparent canvas and returns it as an image. The
 * sprites hand spriteRows() a callback that gets its cell in image coordinates and turns the row
 * number into a state; row 0 is the normal look. In two-row sprites row 1 is the lit or
 * highlighted one, while three-row sprites give rows 1 and 2 separate meanings. Cell size times
 * row count must equal the canvas size, so a changed size has to be changed in both places.
 */
#include "tools/skingen/SkinSprites.h"

#include "tools/skingen/SkinDraw.h"
#include "tools/skingen/SkinPalette.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

using namespace SkinDraw;
namespace P = SkinPalette;

namespace SkinSprites {

namespace {

// Ink of a glyph on a normal (grey) face and on an on (green) face.
QColor glyphInk(bool on)
{
    // Dark ink stands out on the bright green face, white on the grey one.
    return on ? QColor(8, 40, 8) : P::white;
}

} // namespace

// The glyph is drawn in offsets from the cell's top-left corner, so the same code serves both
// rows; in row 1 the offsets start at y = 15.
QImage windowButton(WindowGlyph glyph)
{
    QImage image = canvas(15, 30);
    QPainter p(&image);
    spriteRows(p, QSize(15, 15), 2, [glyph](QPainter &p, const QRect &r, int row) {
        const bool on = row == 1;
        buttonFace(p, r, on, 2);
        const QColor ink = glyphInk(on);
        const int x = r.left();
        const int y = r.top();
        p.setRenderHint(QPainter::Antialiasing, false);
        switch (glyph) {
        case WindowGlyph::Close:
            p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::FlatCap));
            p.setRenderHint(QPainter::Antialiasing, true);
            // Both strokes run from 4.5 to 10.5 and so cross at 7.5, the exact middle of the
            // 15-pixel cell.
            p.drawLine(QPointF(x + 4.5, y + 4.5), QPointF(x + 10.5, y + 10.5));
            p.drawLine(QPointF(x + 10.5, y + 4.5), QPointF(x + 4.5, y + 10.5));
            break;
        case WindowGlyph::Minimize:
            p.fillRect(QRect(x + 4, y + 9, 7, 2), ink);
            break;
        case WindowGlyph::StayOnTop:
            // A bar with an arrow rising to it: "keep above the others".
            p.fillRect(QRect(x + 4, y + 3, 7, 2), ink);
            // arrow() restores the painter, so its antialiasing doesn't carry over to the stem
            // below. The triangle spans y + 6 to y + 10, and the stem starts right under it.
            arrow(p, QRectF(x + 4, y + 6, 7, 4), Qt::UpArrow, ink);
            p.fillRect(QRect(x + 6, y + 10, 3, 2), ink);
            break;
        }
    });
    return image;
}

QImage textButton(const QString &label)
{
    QImage image = canvas(51, 30);
    QPainter p(&image);
    // The label can be captured by reference because spriteRows() runs the callback before it
    // returns and keeps no copy.
    spriteRows(p, QSize(51, 15), 2, [&label](QPainter &p, const QRect &r, int row) {
        const bool on = row == 1;
        buttonFace(p, r, on, 3);
        caption(p, r.adjusted(0, 0, 0, 0), label, glyphInk(on), 9);
    });
    return image;
}

QImage pulldownButton()
{
    QImage image = canvas(19, 36);
    QPainter p(&image);
    spriteRows(p, QSize(19, 18), 2, [](QPainter &p, const QRect &r, int row) {
        const bool on = row == 1;
        buttonFace(p, r, on, 2);
        // Five pixels on either side of the nine-pixel arrow centre it in the width of 19.
        arrow(p, QRectF(r.left() + 5, r.top() + 7, 9, 5), Qt::DownArrow, glyphInk(on));
    });
    return image;
}

QImage popupButton(int rowHeight)
{
    QImage image = canvas(19, 2 * rowHeight);
    QPainter p(&image);
    spriteRows(p, QSize(19, rowHeight), 2, [rowHeight](QPainter &p, const QRect &r, int row) {
        const bool on = row == 1;
        buttonFace(p, r, on, 2);
        // A list glyph: three lines, the first with a marker, for "choose from a list".
        const QColor ink = glyphInk(on);
        // Centres a nine-pixel block in the cell. With rowHeight 18 the offset is 4, and the lines
        // fill rows 5-6, 8-9 and 11-12. Below a height of 9 the cell's clip cuts the last line.
        const int top = r.top() + (rowHeight - 9) / 2;
        for (int i = 0; i < 3; ++i) {
            p.fillRect(QRect(r.left() + 5, top + 1 + i * 3, 2, 2), ink);
            p.fillRect(QRect(r.left() + 8, top + 1 + i * 3, 6, 2), ink);
        }
    });
    return image;
}

QImage rowSelectButton()
{
    QImage image = canvas(45, 58);
    QPainter p(&image);
    spriteRows(p, QSize(45, 29), 2, [](QPainter &p, const QRect &r, int row) {
        const bool on = row == 1;
        buttonFace(p, r, on, 3);
        const QColor ink = glyphInk(on);
        caption(p, QRect(r.left(), r.top() + 3, 45, 12), QStringLiteral("ROW"), ink, 9);
        // The two eight-pixel arrows leave 12 pixels to each side edge and 5 between them, so the
        // pair is centred in 45.
        arrow(p, QRectF(r.left() + 12, r.top() + 17, 8, 5), Qt::UpArrow, ink);
        arrow(p, QRectF(r.left() + 25, r.top() + 17, 8, 5), Qt::DownArrow, ink);
    });
    return image;
}

QImage libraryButton()
{
    QImage image = canvas(46, 28);
    QPainter p(&image);
    spriteRows(p, QSize(46, 14), 2, [](QPainter &p, const QRect &r, int row) {
        const bool on = row == 1;
        buttonFace(p, r, on, 2);
        caption(p, r, QStringLiteral("LIBRARY"), glyphInk(on), 8);
    });
    return image;
}

// Builds the knob outwards in rings that don't touch: body to 21.5 with its border, green ring
// from 22.5 to 24.5, ticks from 26.5 to 29.5. The cell's half width is 31, so a larger radius soon
// meets a neighbour or the clip.
QImage knobButton()
{
    QImage image = canvas(62, 124);
    QPainter p(&image);
    spriteRows(p, QSize(62, 62), 2, [](QPainter &p, const QRect &r, int row) {
        const bool on = row == 1;
        // QRectF gives the true centre, 31, where the integer QRect::center() would round to 30
        // and set the knob off centre.
        const QPointF c = QRectF(r).center();
        // knobScale() and knobBody() don't switch antialiasing on themselves, so it must be set
        // before they are called.
        p.setRenderHint(QPainter::Antialiasing, true);
        knobScale(p, c, 26.5, 29.5, on ? P::green : QColor(120, 120, 120), 2.0, 1.2);
        // The green ring marks the selected column.
        if (on) {
            p.setPen(QPen(P::greenBright, 2.0));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 23.5, 23.5);
        }
        knobBody(p, c, 21, 15, on ? QColor(150, 150, 150) : QColor(128, 128, 128));
        // Pointer at twelve o'clock.
        p.setPen(QPen(on ? P::greenBright : P::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Drawn after the body, which would cover it. It starts on the cap and ends at 17, past
        // the cap's radius of 15 and still on the skirt.
        p.drawLine(c + QPointF(0, -6), c + QPointF(0, -17));
    });
    return image;
}

QImage rowLed()
{
    QImage image = canvas(14, 28);
    QPainter p(&image);
    spriteRows(p, QSize(14, 14), 2, [](QPainter &p, const QRect &r, int row) {
        const bool on = row == 1;
        const QPointF c = QRectF(r).center();
        p.setRenderHint(QPainter::Antialiasing, true);
        if (on) {
            // The glow fades to full transparency at radius 7, exactly half the cell, so it ends
            // at the edge without a visible cut.
            QRadialGradient glow(c, 7);
            glow.setColorAt(0, QColor(0, 255, 0, 150));
            glow.setColorAt(1, QColor(0, 255, 0, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(c, 7, 7);
        }
        // The highlight sits up and left of the centre, which makes the lens look domed in both
        // states.
        QRadialGradient lens(c + QPointF(-1.5, -1.5), 6);
        lens.setColorAt(0, on ? QColor(200, 255, 200) : QColor(40, 90, 40));
        lens.setColorAt(0.5, on ? P::greenBright : QColor(16, 56, 16));
        lens.setColorAt(1, on ? QColor(0, 150, 0) : QColor(8, 30, 8));
        // Sets the pen again because the glow switched it off in the lit row.
        p.setPen(QPen(QColor(10, 10, 10), 1.0));
        p.setBrush(lens);
        p.drawEllipse(c, 4.5, 4.5);
    });
    return image;
}

QImage modeRadio()
{
    // A square lamp key: dark lamp when off, lit when on, sunk while held.
    QImage image = canvas(19, 54);
    QPainter p(&image);
    spriteRows(p, QSize(19, 18), 3, [](QPainter &p, const QRect &r, int row) {
        const bool pressed = row == 2;
        const QRect key = r.adjusted(1, 1, -1, -1);
        // Moving only the top-left corner makes the held key one pixel smaller and seems to push
        // it in. The face stays grey in all three rows; only the lamp shows the state.
        buttonFace(p, pressed ? key.adjusted(1, 1, 0, 0) : key, false, 2);
        // The lamp is placed from the unshifted key, so the held row adds the one-pixel shift here
        // as well. Four pixels remain on each side of the lamp in the 17-pixel key.
        const QRect lamp(key.left() + 4 + (pressed ? 1 : 0), key.top() + 5 + (pressed ? 1 : 0), 9, 6);
        p.fillRect(lamp, QColor(10, 10, 10));
        const QColor glass = row == 0 ? QColor(20, 60, 20) : row == 1 ? P::greenBright : QColor(0, 150, 0);
        p.fillRect(lamp.adjusted(1, 1, -1, -1), glass);
    });
    return image;
}

QImage formatRadio()
{
    // A round option: an empty socket when off, a green dot when on, a
    // highlighted socket while held.
    QImage image = canvas(19, 54);
    QPainter p(&image);
    spriteRows(p, QSize(19, 18), 3, [](QPainter &p, const QRect &r, int row) {
        const QPointF c = QRectF(r).center();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(row == 2 ? P::green : QColor(150, 150, 150), 1.5));
        p.setBrush(QColor(22, 22, 22));
        p.drawEllipse(c, 6.5, 6.5);
        // The held row gets a dot too, in a darker green, and the same picture serves whether the
        // option was on or off before.
        if (row >= 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(row == 1 ? P::greenBright : QColor(0, 130, 0));
            p.drawEllipse(c, 3.5, 3.5);
        }
    });
    return image;
}

// Stacks two button faces in each cell. Row 1 lights only the upper one, row 2 only the lower, and
// row 0 neither.
QImage spinButton(int rowHeight)
{
    QImage image = canvas(19, 3 * rowHeight);
    QPainter p(&image);
    spriteRows(p, QSize(19, rowHeight), 3, [rowHeight](QPainter &p, const QRect &r, int row) {
        const int half = rowHeight / 2;
        const QRect upper(r.left(), r.top(), 19, half);
        // The lower half takes the odd pixel: a rowHeight of 15 splits into 7 and 8, so no row of
        // the cell stays empty.
        const QRect lower(r.left(), r.top() + half, 19, rowHeight - half);
        buttonFace(p, upper, row == 1, 2);
        buttonFace(p, lower, row == 2, 2);
        // Dividing by 2.0 keeps half pixels, so the arrow is centred in an odd half too: a half of
        // 7 gives an offset of 1.5.
        arrow(p, QRectF(upper.left() + 6, upper.top() + (half - 4) / 2.0, 7, 4), Qt::UpArrow, glyphInk(row == 1));
        arrow(p, QRectF(lower.left() + 6, lower.top() + (lower.height() - 4) / 2.0, 7, 4), Qt::DownArrow,
              glyphInk(row == 2));
    });
    return image;
}

QImage lcdPanel()
{
    QImage image = canvas(59, 22);
    QPainter p(&image);
    lcdWindow(p, image.rect(), P::lcdLit);
    p.setPen(P::green);
    // The green frame covers the one-pixel bezel that lcdWindow() has just drawn, so it must come
    // after it.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

QImage modePanel(const QString &label)
{
    QImage image = canvas(38, 106);
    QPainter p(&image);
    const QRect r = image.rect();
    p.fillRect(r, P::deep);
    p.setPen(P::green);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.fillRect(QRect(1, 1, 36, 3), P::green);
    // A lit lamp and the section's name, read from the bottom up.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(P::greenBright);
    p.drawEllipse(QPointF(19, 12), 3, 3);
    // Moves the origin to the middle of the caption before turning, so the text rectangle can be
    // centred on zero. Turned, its 80 pixels of length run from y = 100 up to y = 20, below the
    // lamp, which ends at 15; a label has to fit that length.
    p.translate(19, 60);
    p.rotate(-90);
    caption(p, QRect(-40, -8, 80, 16), label, P::greenBright, 11);
    return image;
}

QImage sendBadge()
{
    QImage image = canvas(68, 15);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(P::green, 1.0));
    p.setBrush(QColor(0, 60, 0));
    // A radius of 7 is half the height of 14, which makes both ends full half circles.
    p.drawRoundedRect(QRectF(0.5, 0.5, 67, 14), 7, 7);
    arrow(p, QRectF(7, 4, 6, 7), Qt::RightArrow, P::greenBright);
    caption(p, QRect(14, 0, 52, 15), QStringLiteral("TO QZ"), P::white, 9);
    return image;
}

QImage onlineLamp()
{
    QImage image = canvas(87, 7);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(0, 70, 0));
    // Lit segments, like a row of LEDs.
    for (int x = 1; x + 4 <= 86; x += 5) {
        QLinearGradient g(0, 1, 0, 6);
        g.setColorAt(0, QColor(150, 255, 150));
        g.setColorAt(0.5, P::greenBright);
        g.setColorAt(1, QColor(0, 170, 0));
        p.fillRect(QRect(x, 1, 4, 5), g);
    }
    return image;
}

QImage runningLamp()
{
    QImage image = canvas(40, 10);
    QPainter p(&image);
    // The light is a streak with a tail: clear at the left, brightest at x = 36, nine tenths of
    // the width, then fading a little towards the right end.
    QLinearGradient g(0, 0, 40, 0);
    g.setColorAt(0, QColor(0, 204, 0, 0));
    g.setColorAt(0.7, QColor(0, 230, 0, 200));
    g.setColorAt(0.9, QColor(160, 255, 160, 255));
    g.setColorAt(1, QColor(0, 255, 0, 120));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 2, 40, 6), 3, 3);
    return image;
}

QImage errorText()
{
    QImage image = canvas(263, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF sign;
    sign << QPointF(7.5, 1.5) << QPointF(14, 14) << QPointF(1, 14);
    p.setPen(QPen(P::alert.darker(130), 1.0));
    p.setBrush(P::alert);
    p.drawPolygon(sign);
    // Stroke and dot of an exclamation mark, placed on the middle of the triangle.
    p.fillRect(QRect(7, 5, 2, 5), P::white);
    p.fillRect(QRect(7, 11, 2, 2), P::white);
    // The alignment is given explicitly because caption() centres by default; the text starts at
    // 20, clear of the sign.
    caption(p, QRect(20, 0, 243, 16), QStringLiteral("Synchronisation failed. Press RETRY."), P::alert.darker(140),
            11, Qt::AlignLeft | Qt::AlignVCenter);
    return image;
}

QImage homeIcon()
{
    QImage image = canvas(11, 22);
    QPainter p(&image);
    spriteRows(p, QSize(11, 11), 2, [](QPainter &p, const QRect &r, int row) {
        const QColor ink = row == 0 ? QColor(171, 168, 168) : P::white;
        const int x = r.left();
        const int y = r.top();
        // Roof rows of growing width, then the walls with a door.
        for (int i = 0; i < 5; ++i)
            p.fillRect(QRect(x + 5 - i, y + 1 + i, 1 + 2 * i, 1), ink);
        p.fillRect(QRect(x + 2, y + 6, 7, 4), ink);
        // Painting a transparent colour in the normal mode would change nothing. Clear mode erases
        // the pixels, so the door shows what lies behind the icon. spriteRows() restores the mode;
        // otherwise the second row would erase instead of paint.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRect(x + 4, y + 7, 2, 3), Qt::transparent);
    });
    return image;
}

QImage lockIcon()
{
    QImage image = canvas(11, 22);
    QPainter p(&image);
    spriteRows(p, QSize(11, 11), 2, [](QPainter &p, const QRect &r, int row) {
        const QColor ink = row == 0 ? QColor(171, 168, 168) : P::white;
        const int x = r.left();
        const int y = r.top();
        // Shackle and body with a keyhole.
        p.setPen(ink);
        // With antialiasing left off, these whole-number lines fill exact pixels. The posts end at
        // y + 4, directly above the body, and the bar leaves out both corners, so the shackle
        // looks rounded.
        p.drawLine(x + 3, y + 2, x + 3, y + 4);
        p.drawLine(x + 7, y + 2, x + 7, y + 4);
        p.drawLine(x + 4, y + 1, x + 6, y + 1);
        p.fillRect(QRect(x + 2, y + 5, 7, 5), ink);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        // Erased in the same way as the door in homeIcon(), in column 5, the middle of 11.
        p.fillRect(QRect(x + 5, y + 6, 1, 2), Qt::transparent);
    });
    return image;
}

QImage arrowPicture()
{
    QImage image = canvas(10, 17);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(P::green, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // An open line, so only the two strokes appear and no third side. The pen reaches 1.25 pixels
    // beyond the points, from 1.25 to 8.75 across, which keeps the round ends inside the 10-pixel
    // width.
    p.drawPolyline(QPolygonF() << QPointF(2.5, 2.5) << QPointF(7.5, 8.5) << QPointF(2.5, 14.5));
    return image;
}

} // namespace SkinSprites
