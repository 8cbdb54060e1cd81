/*
 * Maps each key to a list of values in the order of the append calls, which is the only thing that
 * ties a value to its character position. Lookups work both ways: directly by key, or by a scan
 * for the value.
 */
#include "device/protocol/ItemTable.h"

void ItemTable::append(quint16 key, quint16 value)
{
    m_entries[key].append(value);
}

void ItemTable::clear()
{
    m_entries.clear();
}

bool ItemTable::isEmpty() const
{
    return m_entries.isEmpty();
}

int ItemTable::size() const
{
    int count = 0;
    for (const QVector<quint16> &entries : m_entries)
        count += entries.size();
    return count;
}

int ItemTable::keyCount() const
{
    return m_entries.size();
}

std::optional<quint16> ItemTable::value(quint16 key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd() || it->isEmpty())
        return std::nullopt;
    return it->first();
}

QVector<quint16> ItemTable::values(quint16 key) const
{
    return m_entries.value(key);
}

std::optional<quint16> ItemTable::keyOf(quint16 value) const
{
    // Keys are visited in ascending order, so a value held by two keys yields the lower one.
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
        if (it->contains(value))
            return it.key();
    }
    return std::nullopt;
}
