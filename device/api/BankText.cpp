/*
 * Makes bank texts fit for XML. The character pass runs first, because a replaced control code can
 * turn a text into pure white space.
 */
#include "device/api/BankText.h"

#include <algorithm>

namespace BankText {

// all_of alone would answer true for an empty text.
bool writtenAsCData(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

QString storable(const QString &text)
{
    QString stored = text;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c.isHighSurrogate() && i + 1 < stored.size() && stored.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = (u >= 0x20 || u == 0x09 || u == 0x0A || u == 0x0D) && !c.isSurrogate()
            && u != 0xFFFE && u != 0xFFFF;
        if (!allowed)
            stored[i] = QLatin1Char(' ');
    }
    // Tested on the cleaned copy: U+0001 and CR have become a space and CR, so the CR turns into
    // LF.
    if (writtenAsCData(stored) && stored.contains(u'\r')) {
        // CR LF goes first, or one line end would become two.
        stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        stored.replace(u'\r', u'\n');
    }
    return stored;
}

} // namespace BankText
