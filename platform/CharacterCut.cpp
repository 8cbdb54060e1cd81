#include "platform/CharacterCut.h"

#include <QTextBoundaryFinder>

namespace platform {

qsizetype characterBoundaryAtOrBefore(const QString &text, qsizetype position)
{
    if (position >= text.size())
        return text.size();
    if (position <= 0)
        return 0;
    // Whether a character ends at the position depends only on what comes
    // before it and the code point that starts there (two units at most): a
    // long text is not analysed whole.
    const QString head = text.left(position + 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(position);
    if (finder.isAtBoundary())
        return position;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

QString leftWholeCharacters(const QString &text, qsizetype limit)
{
    return text.left(characterBoundaryAtOrBefore(text, limit));
}

} // namespace platform
