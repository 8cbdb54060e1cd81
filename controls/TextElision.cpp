#include "controls/TextElision.h"

#include <QFontMetrics>

QString elidedToWidth(const QString &text, const QFontMetrics &metrics, int width, const QString &mark)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    int fits = 0;
    int tooWide = int(text.size());
    while (tooWide - fits > 1) {
        const int length = (fits + tooWide) / 2;
        if (metrics.horizontalAdvance(text.left(length) + mark) <= width)
            fits = length;
        else
            tooWide = length;
    }
    return text.left(fits) + mark;
}
