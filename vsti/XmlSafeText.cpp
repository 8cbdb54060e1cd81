/*
 * Filters text down to the characters XML 1.0 allows, copying character by character only when a
 * quick first scan meets something doubtful.
 */
#include "vsti/XmlSafeText.h"

#include <algorithm>

namespace {

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString xmlSafeText(const QString &text)
{
    // Nearly every name is fine as it is: hand it back without a copy.
    const bool clean = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        // Stricter than needed: a tab fails here too, but the loop below keeps it.
        return c.unicode() >= 0x20 && c.unicode() < 0xD800;
    });
    if (clean)
        return text;
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A proper pair encodes U+10000 to U+10FFFF, all allowed, so both halves are kept.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe.append(c);
            safe.append(text.at(++i));
            continue;
        }
        if (!c.isSurrogate() && isXmlChar(c.unicode()))
            safe.append(c);
    }
    return safe;
}
