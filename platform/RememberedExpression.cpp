#include "platform/RememberedExpression.h"

#include <QHash>
#include <QMutex>

namespace platform {

QRegularExpression rememberedExpression(const QString &pattern)
{
    // A handful of patterns are ever asked for; the bound only keeps a
    // caller with changing patterns from growing the memory.
    constexpr qsizetype MostRemembered = 16;
    static QMutex mutex;
    static QHash<QString, QRegularExpression> remembered;
    const QMutexLocker lock(&mutex);
    auto found = remembered.constFind(pattern);
    if (found != remembered.constEnd())
        return *found;
    if (remembered.size() >= MostRemembered)
        remembered.clear();
    QRegularExpression expression(pattern);
    expression.optimize(); // compiled here, once, not at its first match
    remembered.insert(pattern, expression);
    return expression;
}

} // namespace platform
