#pragma once

#include <QString>

class QFont;
class QFontMetrics;

// Shortens a text to a width in pixels: the longest start of the text that
// fits together with the mark, followed by the mark (the mark alone when not
// even one character fits); a text that fits is returned unchanged.
//
// A start of a text only grows wider as it gets longer, so a binary search
// over the length finds what dropping one character at a time would, with
// a handful of measurements instead of one per dropped character.
//
// Only a bounded start of the text is ever measured: a run of zero-width or
// combining characters never makes the text wider, and without a bound a name
// of millions of them would be shaped whole on every paint. A text longer than
// the bound counts as too wide, even if its visible part would fit.
QString elidedToWidth(const QString &text, const QFontMetrics &metrics, int width, const QString &mark);

// The longest text that elidedToWidth measures for a width.
int elisionBound(int width);

// elidedToWidth through a memory of the last results, with the font and width
// they were cut for. Lists, knob displays and previews repaint the same names
// over and over: measuring a name is its shaping, far dearer than the look-up.
// For the GUI thread only.
QString rememberedElision(const QString &text, const QFont &font, int width, const QString &mark);
