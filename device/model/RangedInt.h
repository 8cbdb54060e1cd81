#pragma once

#include <QtGlobal>

#include <atomic>

// A bounded integer cell. Readers of an integer item get the cell itself, so
// they see its bounds as well as its value. The fields are atomic because a
// cell handed out on the GUI thread may be read while a MIDI input thread
// writes it through the store.
class RangedInt
{
public:
    RangedInt() = default;
    RangedInt(const RangedInt &other);
    RangedInt &operator=(const RangedInt &other);

    // Stores the bounds; the value moves to the default only when the
    // default lies within the new bounds.
    RangedInt &setRange(qint32 minimum, qint32 maximum, qint32 defaultValue);

    // False, with nothing changed, when v is the current value or lies
    // outside the inclusive bounds.
    bool set(qint32 v);

    qint32 value() const { return m_value.load(std::memory_order_relaxed); }
    qint32 maximum() const { return m_maximum.load(std::memory_order_relaxed); }
    qint32 minimum() const { return m_minimum.load(std::memory_order_relaxed); }
    qint32 defaultValue() const { return m_defaultValue.load(std::memory_order_relaxed); }

    bool sameValue(const RangedInt &other) const { return value() == other.value(); }

private:
    std::atomic<qint32> m_value{0};
    std::atomic<qint32> m_maximum{0};
    std::atomic<qint32> m_minimum{0};
    std::atomic<qint32> m_defaultValue{0};
};
