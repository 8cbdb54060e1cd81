/*
 * Builds the style's small pictures pixel by pixel instead of loading them. The make functions in
 * the unnamed namespace each paint one variant, starting from a canvas flooded by filled(), and
 * the public functions keep the results in function-local statics. A picture is therefore made on
 * the first request and the returned reference stays good for later paints.
 */
#include "controls/StylePictures.h"

#include <QColor>

namespace {

const QRgb kBoxBorder = qRgb(55, 55, 55);
const QRgb kBoxField = qRgb(204, 204, 204);
const QRgb kCheckBorder = qRgb(102, 102, 102);
const QRgb kCheckOff = qRgb(55, 55, 55);
const QRgb kCheckOn = qRgb(0, 204, 0);
const QRgb kArrowBackground = qRgb(138, 137, 137);
const QRgb kArrowNormal = qRgb(55, 55, 55);
const QRgb kArrowPressed = qRgb(0, 204, 0);

QImage filled(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the fill is needed even where most of them are painted
    // over.
    image.fill(color);
    return image;
}

QImage makeBranchBox(bool open)
{
    QImage image = filled(9, 9, kBoxBorder);
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 8; ++x)
            image.setPixel(x, y, kBoxField);
    // The bar covers columns 2 to 6 of row 4; a closed box adds rows 2 to 6 of column 4, which
    // turns the minus into a plus.
    for (int i = 2; i <= 6; ++i) {
        image.setPixel(i, 4, kBoxBorder);
        if (!open)
            image.setPixel(4, i, kBoxBorder);
    }
    return image;
}

QImage makeCheckIndicator(bool on)
{
    QImage image = filled(5, 5, kCheckBorder);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            image.setPixel(x, y, on ? kCheckOn : kCheckOff);
    return image;
}

// The up arrow: runs of 2, 4, 6 and 8 pixels centred in rows 1 to 4 of 10 x 7;
// the other three are its flips and transposes.
QImage makeScrollArrow(Qt::ArrowType arrow, bool pressed)
{
    const QRgb ink = pressed ? kArrowPressed : kArrowNormal;
    QImage up = filled(10, 7, kArrowBackground);
    for (int row = 1; row <= 4; ++row) {
        const int run = 2 * row;
        // Row 3 has a run of 6 and starts at column 2, so it inks columns 2 to 7, centred in the
        // 10.
        for (int x = 5 - row; x < 5 - row + run; ++x)
            up.setPixel(x, row, ink);
    }
    if (arrow == Qt::UpArrow)
        return up;

    // Down: rows 2 to 5 carry runs of 8, 6, 4, 2 (up flipped vertically).
    QImage down = up.mirrored(false, true);
    if (arrow == Qt::DownArrow)
        return down;

    // Left: tip in column 1, base in column 4, over rows 1 to 8 (up transposed).
    QImage left = filled(7, 10, kArrowBackground);
    // Swapping the coordinates turns the tip at row 1, columns 4 and 5, into a tip at column 1,
    // rows 4 and 5.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 7; ++x)
            left.setPixel(x, y, up.pixel(y, x));
    if (arrow == Qt::LeftArrow)
        return left;
    // The right arrow is the left one mirrored, which moves its tip from column 1 to column 5.
    return left.mirrored(true, false);
}

} // namespace

namespace StylePictures {

const QImage &branchBox(bool open)
{
    static const QImage closedBox = makeBranchBox(false);
    static const QImage openBox = makeBranchBox(true);
    return open ? openBox : closedBox;
}

const QImage &checkIndicator(bool on)
{
    static const QImage off = makeCheckIndicator(false);
    static const QImage onImage = makeCheckIndicator(true);
    return on ? onImage : off;
}

const QImage &scrollArrow(Qt::ArrowType arrow, bool pressed)
{
    // The first index is the pressed state and the second the direction; the column order must
    // agree with the switch below.
    static const QImage images[2][4] = {
        {makeScrollArrow(Qt::UpArrow, false), makeScrollArrow(Qt::DownArrow, false),
         makeScrollArrow(Qt::LeftArrow, false), makeScrollArrow(Qt::RightArrow, false)},
        {makeScrollArrow(Qt::UpArrow, true), makeScrollArrow(Qt::DownArrow, true),
         makeScrollArrow(Qt::LeftArrow, true), makeScrollArrow(Qt::RightArrow, true)},
    };
    int index = 0;
    switch (arrow) {
    case Qt::DownArrow: index = 1; break;
    case Qt::LeftArrow: index = 2; break;
    case Qt::RightArrow: index = 3; break;
    // Qt::UpArrow and Qt::NoArrow both end here and get the up arrow.
    default: index = 0; break;
    }
    return images[pressed ? 1 : 0][index];
}

} // namespace StylePictures
