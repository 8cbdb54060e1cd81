#pragma once

#include <QMap>
#include <QVector>
#include <QtGlobal>

#include <optional>

// A table from an item key (knob index in the high byte, parameter index in the
// low byte, 0xFF for "not given") to 16-bit values. A name item holds one entry
// per character; the entries of a key are kept in character order, so that
// value() always yields the first character's entry no matter how the
// container orders things internally.
class ItemTable
{
public:
    // Appends the entry of the key's next character (the first call for a key
    // gives character 0).
    void append(quint16 key, quint16 value);
    void clear();

    bool isEmpty() const;
    // Number of entries over all keys.
    int size() const;
    int keyCount() const;

    // The first character's entry of the key, or nothing when the key has none.
    std::optional<quint16> value(quint16 key) const;
    // Every entry of the key in character order.
    QVector<quint16> values(quint16 key) const;
    // The key that holds an entry equal to the value, or nothing.
    std::optional<quint16> keyOf(quint16 value) const;

private:
    QMap<quint16, QVector<quint16>> m_entries;
};
