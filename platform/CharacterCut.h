#pragma once

#include <QString>

namespace platform {

// Names have limits counted in 16-bit units, as QString counts them; cutting
// a name to such a limit must still keep whole characters. A character here
// is what a reader sees as one (a grapheme cluster): a surrogate pair, a
// letter with its combining marks, an emoji sequence joined by ZWJ. Every
// place that shortens a name goes through these, so one rule holds for all.

// The last boundary between whole characters at or before position (0 when
// the first character already reaches past it; text.size() when position
// lies at or past the end).
qsizetype characterBoundaryAtOrBefore(const QString &text, qsizetype position);

// The longest start of the text that is at most limit units long and ends
// on a whole character: a character that would cross the limit is left out
// whole.
QString leftWholeCharacters(const QString &text, qsizetype limit);

} // namespace platform
