/*
 * Holds the bounds of a knob's three numbers, refuses unusable display names and compares knobs by
 * content.
 */
#include "device/model/KnobRecord.h"

KnobRecord::KnobRecord()
{
    m_remoteNumber.setRange(0, 300000000, 0);
    m_ccNumber.setRange(0, 127, 0);
    m_displayFormat.setRange(0, 1, 0);
}

bool KnobRecord::setDisplayName(const QString &text)
{
    // With the limit of 7, "Cutoff" is stored, but "Resonance" with 9 characters is refused whole,
    // not shortened.
    if (text.size() > MaxDisplayNameLength || text == m_displayName)
        return false;
    m_displayName = text;
    return true;
}

bool KnobRecord::setRemoteNumber(int value)
{
    return m_remoteNumber.set(value);
}

bool KnobRecord::equals(const KnobRecord &other) const
{
    return m_displayName == other.m_displayName
        && m_remoteNumber.sameValue(other.m_remoteNumber)
        && m_ccNumber.sameValue(other.m_ccNumber)
        && m_displayFormat.sameValue(other.m_displayFormat);
}
