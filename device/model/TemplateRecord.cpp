/*
 * Keeps one template's items and routes each address to the field it stands for. A knob's items
 * are chosen by the param index, the template's own by the knob index, so both parts of an address
 * matter. Writes go through setInt and setString, whose result lets a caller tell a real edit from
 * a refused or repeated value. The pointers from intCell and stringCell lead into the record
 * itself and must not outlive it.
 */
#include "device/model/TemplateRecord.h"

TemplateRecord::TemplateRecord()
{
    m_controlType.setRange(0, 1, 0);
}

bool TemplateRecord::setInt(const MemAddress &address, int value)
{
    const int knob = address.knobIndex;
    // With one of these three params a bad knob index ends in false here, before m_knobs is
    // indexed, and the control type test below is not reached.
    switch (address.paramIndex) {
    case MemAddress::CcNumberItem:
        return isKnob(knob) && m_knobs[knob].ccNumber().set(value);
    case MemAddress::DisplayFormatItem:
        return isKnob(knob) && m_knobs[knob].displayFormat().set(value);
    case MemAddress::RemoteNumberItem:
        return isKnob(knob) && m_knobs[knob].setRemoteNumber(value);
    default:
        break;
    }
    if (knob == MemAddress::ControlTypeItem)
        return m_controlType.set(value);
    return false;
}

bool TemplateRecord::setString(const MemAddress &address, const QString &text)
{
    QString *target = nullptr;
    if (address.knobIndex == MemAddress::TemplateNameItem)
        target = &m_templateName;
    else if (address.knobIndex == MemAddress::VstiNameItem)
        target = &m_vstiName;
    else if (address.paramIndex == MemAddress::DisplayNameItem)
        return isKnob(address.knobIndex) && m_knobs[address.knobIndex].setDisplayName(text);
    // No target means that the address holds no text item. An equal text returns false as well,
    // just like one of 1025 characters.
    if (!target || *target == text || text.size() > MaxNameLength)
        return false;
    *target = text;
    return true;
}

const RangedInt *TemplateRecord::intCell(const MemAddress &address) const
{
    const int knob = address.knobIndex;
    switch (address.paramIndex) {
    case MemAddress::RemoteNumberItem:
        return isKnob(knob) ? &m_knobs[knob].remoteNumber() : nullptr;
    case MemAddress::DisplayFormatItem:
        return isKnob(knob) ? &m_knobs[knob].displayFormat() : nullptr;
    case MemAddress::CcNumberItem:
        return isKnob(knob) ? &m_knobs[knob].ccNumber() : nullptr;
    default:
        return &m_controlType;
    }
}

const QString *TemplateRecord::stringCell(const MemAddress &address) const
{
    if (address.knobIndex == MemAddress::TemplateNameItem)
        return &m_templateName;
    if (address.knobIndex == MemAddress::VstiNameItem)
        return &m_vstiName;
    return isKnob(address.knobIndex) ? &m_knobs[address.knobIndex].displayName() : nullptr;
}

bool TemplateRecord::equals(const TemplateRecord &other) const
{
    if (m_templateName != other.m_templateName || !m_controlType.sameValue(other.m_controlType)
        || m_vstiName != other.m_vstiName)
        return false;
    for (int k = 0; k < MemAddress::KnobCount; ++k) {
        if (!m_knobs[k].equals(other.m_knobs[k]))
            return false;
    }
    return true;
}
