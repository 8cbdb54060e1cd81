#pragma once

#include "device/model/KnobRecord.h"
#include "device/model/MemAddress.h"

#include <QString>

#include <array>

// One template: its name, control type, instrument name and eight knobs.
// Items are reached by the knob and param indices of a MemAddress.
class TemplateRecord
{
public:
    // Template and instrument names come from bank files and clipboard
    // documents too; one longer than any instrument's name (a line of the
    // scanner's output) is refused like any value out of its range.
    static constexpr int MaxNameLength = 1024;

    TemplateRecord();

    // True when the value was stored and differs from the old one.
    bool setInt(const MemAddress &address, int value);
    bool setString(const MemAddress &address, const QString &text);
    // The cell of an integer item, or null for a knob outside 0..7.
    const RangedInt *intCell(const MemAddress &address) const;
    // The text of a text item, or null for a knob outside 0..7.
    const QString *stringCell(const MemAddress &address) const;

    const QString &templateName() const { return m_templateName; }
    const QString &vstiName() const { return m_vstiName; }
    const RangedInt &controlType() const { return m_controlType; }

    KnobRecord knob(int n) const { return m_knobs.at(n); }
    void setKnob(const KnobRecord &record, int n) { m_knobs.at(n) = record; }

    bool equals(const TemplateRecord &other) const;

private:
    static bool isKnob(int n) { return n >= 0 && n < MemAddress::KnobCount; }

    QString m_templateName;
    RangedInt m_controlType;
    std::array<KnobRecord, MemAddress::KnobCount> m_knobs;
    QString m_vstiName;
};
