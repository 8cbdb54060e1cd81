/*
 * Implements a bounded integer whose fields are separate atomics, so set can refuse a value
 * without touching the cell and copies carry the bounds along.
 */
#include "device/model/RangedInt.h"

RangedInt::RangedInt(const RangedInt &other)
{
    *this = other;
}

// Written out because atomic members have no copy assignment; the copy constructor relies on it
// too.
RangedInt &RangedInt::operator=(const RangedInt &other)
{
    m_value.store(other.value(), std::memory_order_relaxed);
    m_maximum.store(other.maximum(), std::memory_order_relaxed);
    m_minimum.store(other.minimum(), std::memory_order_relaxed);
    m_defaultValue.store(other.defaultValue(), std::memory_order_relaxed);
    return *this;
}

RangedInt &RangedInt::setRange(qint32 minimum, qint32 maximum, qint32 defaultValue)
{
    m_minimum.store(minimum, std::memory_order_relaxed);
    m_maximum.store(maximum, std::memory_order_relaxed);
    m_defaultValue.store(defaultValue, std::memory_order_relaxed);
    // An outside default is recorded but not applied: setRange(0, 1, 5) on a new cell leaves the
    // value 0. The old value is not clamped to the new bounds.
    if (defaultValue != value() && defaultValue >= minimum && defaultValue <= maximum)
        m_value.store(defaultValue, std::memory_order_relaxed);
    return *this;
}

bool RangedInt::set(qint32 v)
{
    if (v == value() || v < minimum() || v > maximum())
        return false;
    m_value.store(v, std::memory_order_relaxed);
    return true;
}
