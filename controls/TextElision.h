#pragma once

#include <QString>

class QFontMetrics;

// Shortens a text to a width in pixels: the longest start of the text that
// fits together with the mark, followed by the mark (the mark alone when not
// even one character fits); a text that fits is returned unchanged.
//
// A start of a text only grows wider as it gets longer, so a binary search
// over the length finds what dropping one character at a time would, with
// a handful of measurements instead of one per dropped character.
QString elidedToWidth(const QString &text, const QFontMetrics &metrics, int width, const QString &mark);
