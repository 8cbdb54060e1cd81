#include "controls/TextElision.h"

#include <QFontMetrics>

QString elidedToWidth(const QString &text, const QFontMetrics &metrics, int width, const QString &mark)
{
    const int size = int(text.size());
    // The kept start is short beside a long text: growing a start by
    // doubling finds a length that is already too wide after measuring a
    // few short strings, where the whole text would take one long one.
    int fits = 0;
    int tooWide = size;
    for (int length = 8; length < size; length *= 2) {
        if (metrics.horizontalAdvance(text.left(length)) > width) {
            tooWide = length;
            break;
        }
        fits = length;
    }
    if (tooWide == size && metrics.horizontalAdvance(text) <= width)
        return text;
    // A start that fits without the mark may not fit with it: only the
    // bracket's upper end is known for certain.
    fits = 0;
    while (tooWide - fits > 1) {
        const int length = (fits + tooWide) / 2;
        if (metrics.horizontalAdvance(text.left(length) + mark) <= width)
            fits = length;
        else
            tooWide = length;
    }
    return text.left(fits) + mark;
}
