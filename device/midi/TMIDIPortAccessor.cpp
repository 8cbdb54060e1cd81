/*
 * Looks ports up in the two tables by identifier, input side first, and cuts number and name out
 * of the stored N;name text; a null or unlisted identifier gets the placeholder name or the number
 * 0.
 */
#include "device/midi/TMIDIPortAccessor.h"

#include <QStringList>

namespace {
const QString kUnknownPort = QStringLiteral("0;<unknown port name>");
} // namespace

void TMIDIPortAccessor::portIds(int side, QList<QUuid> &ids) const
{
    if (side != kInputSide && side != kOutputSide)
        return;
    // The tables are sorted by identifier, so a second map keyed by the parsed number does the
    // ordering; of two entries with one number, only the later survives.
    QMap<unsigned int, QUuid> byNumber;
    for (auto it = m_tables[side].cbegin(); it != m_tables[side].cend(); ++it) {
        const QStringList parts = it.value().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        byNumber.insert(parts.first().toUInt(), it.key());
    }
    for (const QUuid &id : byNumber)
        ids.append(id);
}

QString TMIDIPortAccessor::portName(const QUuid &id) const
{
    if (id.isNull())
        return kUnknownPort;
    for (const auto &table : m_tables) {
        auto it = table.constFind(id);
        if (it != table.cend())
            return it.value();
    }
    return kUnknownPort;
}

QString TMIDIPortAccessor::portDisplayName(const QUuid &id) const
{
    return portName(id).section(QLatin1Char(';'), 1, 1);
}

unsigned int TMIDIPortAccessor::portNumber(const QUuid &id) const
{
    if (id.isNull())
        return 0;
    for (const auto &table : m_tables) {
        auto it = table.constFind(id);
        if (it != table.cend())
            return it.value().section(QLatin1Char(';'), 0, 0).toUInt();
    }
    return 0;
}
