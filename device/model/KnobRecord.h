#pragma once

#include "device/model/RangedInt.h"

#include <QString>

// One knob of a template: the text shown on the keyboard's display and the
// three numbers that say what the knob sends and how its value is shown.
class KnobRecord
{
public:
    static constexpr int MaxDisplayNameLength = 7;

    KnobRecord();

    const QString &displayName() const { return m_displayName; }
    // False when the text is longer than the display allows or is unchanged.
    bool setDisplayName(const QString &text);
    // False when unchanged or out of range.
    bool setRemoteNumber(int value);

    RangedInt &remoteNumber() { return m_remoteNumber; }
    RangedInt &ccNumber() { return m_ccNumber; }
    RangedInt &displayFormat() { return m_displayFormat; }
    const RangedInt &remoteNumber() const { return m_remoteNumber; }
    const RangedInt &ccNumber() const { return m_ccNumber; }
    const RangedInt &displayFormat() const { return m_displayFormat; }

    // Compares the name and the three values; bounds are not compared.
    bool equals(const KnobRecord &other) const;

private:
    QString m_displayName;
    RangedInt m_remoteNumber;
    RangedInt m_ccNumber;
    RangedInt m_displayFormat;
};
