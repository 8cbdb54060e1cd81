#include "controls/TextElision.h"

#include "platform/CharacterCut.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

int elisionBound(int width)
{
    // No character that shows takes less than half a pixel, so a text with
    // more characters than this cannot fit; the constant keeps narrow widths
    // from cutting short texts that would fit.
    return 2 * std::max(width, 0) + 32;
}

QString elidedToWidth(const QString &text, const QFontMetrics &metrics, int width, const QString &mark)
{
    const int size = int(text.size());
    const int examined = std::min(size, elisionBound(width));
    const bool whole = examined == size;
    // The kept start is short beside a long text: growing a start by
    // doubling finds a length that is already too wide after measuring a
    // few short strings, where the whole text would take one long one.
    int tooWide = -1;
    for (int length = 8; length < examined; length *= 2) {
        if (metrics.horizontalAdvance(text.left(length)) > width) {
            tooWide = length;
            break;
        }
    }
    if (tooWide < 0) {
        if (whole && metrics.horizontalAdvance(text) <= width)
            return text;
        // Beyond the bound counts as too wide: the longest start tried is
        // the whole bounded one.
        tooWide = whole ? size : examined + 1;
    }
    // A start that fits without the mark may not fit with it: only the
    // bracket's upper end is known for certain.
    int fits = 0;
    while (tooWide - fits > 1) {
        const int length = (fits + tooWide) / 2;
        if (metrics.horizontalAdvance(text.left(length) + mark) <= width)
            fits = length;
        else
            tooWide = length;
    }
    // The mark stands for whole characters: a pair or a combining mark is
    // never cut in two.
    return text.left(platform::characterBoundaryAtOrBefore(text, fits)) + mark;
}

namespace {

struct Elision
{
    QString text;
    QString fontKey; // not the font itself: no font may outlive the application
    QString mark;
    int width = -1;
    QString shown;
};
// Enough for a list page of rows and columns and the eight knob displays of
// both pages at once, so that a repaint of all of them finds every one.
constexpr int RememberedElisions = 64;

} // namespace

QString rememberedElision(const QString &text, const QFont &font, int width, const QString &mark)
{
    static Elision remembered[RememberedElisions];
    static int next = 0;
    const QString fontKey = font.key();
    for (const Elision &elision : remembered) {
        if (elision.width == width && elision.text == text && elision.mark == mark && elision.fontKey == fontKey)
            return elision.shown;
    }
    Elision &slot = remembered[next];
    next = (next + 1) % RememberedElisions;
    slot.text = text;
    slot.fontKey = fontKey;
    slot.mark = mark;
    slot.width = width;
    slot.shown = elidedToWidth(text, QFontMetrics(font), width, mark);
    return slot.shown;
}
