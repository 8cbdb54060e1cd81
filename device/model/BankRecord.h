#pragma once

#include "device/model/MemAddress.h"
#include "device/model/TemplateRecord.h"

#include <QString>

#include <array>

// One bank: thirty templates and the bank's own items.
class BankRecord
{
public:
    // A bank name comes from bank files too, where the editor's own are at
    // most 18 characters; one longer than a list row can hint at is
    // refused like any value out of its range.
    static constexpr int MaxBankNameLength = 255;

    explicit BankRecord(int bankAvailable = 1);

    // True when the value was stored and differs from the old one. The bank's
    // own items (template index 30..34) are written only through their exact
    // address, knob and param -1, so no other item address reaches them.
    bool setInt(const MemAddress &address, int value);
    bool setString(const MemAddress &address, const QString &text);
    const RangedInt *intCell(const MemAddress &address) const;
    const QString *stringCell(const MemAddress &address) const;

    const TemplateRecord &templateAt(int index) const { return m_templates.at(index); }
    // Null when the address's template index lies outside 0..29.
    const TemplateRecord *templateAt(const MemAddress &address) const;
    TemplateRecord *templateAt(const MemAddress &address);
    void setTemplate(const TemplateRecord &record, int index) { m_templates.at(index) = record; }

    const QString &bankName() const { return m_bankName; }
    const QString &fileName() const { return m_fileName; }
    const RangedInt &editFlag() const { return m_editFlag; }
    const RangedInt &bankAvailableFlag() const { return m_bankAvailableFlag; }
    const RangedInt &currentTemplateNumber() const { return m_currentTemplateNumber; }

    void setBankName(const QString &name) { m_bankName = name; }
    void setBankAvailable(int value) { m_bankAvailableFlag.set(value); }
    // Takes every field of the other bank.
    void assign(const BankRecord &other) { *this = other; }

private:
    static bool isOwnItemAddress(const MemAddress &address)
    {
        return address.knobIndex == -1 && address.paramIndex == -1;
    }

    std::array<TemplateRecord, MemAddress::TemplateCount> m_templates;
    QString m_bankName;
    QString m_fileName;
    RangedInt m_editFlag;
    RangedInt m_bankAvailableFlag;
    RangedInt m_currentTemplateNumber;
};
