/*
 * Routes reads and writes within one bank by the template index of a MemAddress. Indices 30 to 34
 * reach the bank's own cells and strings; 0 to 29 select a template, which receives the whole
 * address. Other indices end in false or null. The bank index is not examined here, since MemStore
 * picks the bank by it beforehand.
 */
#include "device/model/BankRecord.h"

BankRecord::BankRecord(int bankAvailable)
{
    m_editFlag.setRange(0, 1, 0);
    // setRange moves the value to a default inside the bounds, so the flag starts at the argument;
    // anything but 0 or 1 would leave it at its initial 0.
    m_bankAvailableFlag.setRange(0, 1, bankAvailable);
    m_currentTemplateNumber.setRange(0, 29, 0);
}

bool BankRecord::setInt(const MemAddress &address, int value)
{
    // Own items come first because templateAt gives null from 30 up. Address {0, 32, -1, -1} with
    // value 1 sets the edit flag, while {0, 32, 4, -1} is refused.
    switch (address.templateIndex) {
    case MemAddress::EditFlagItem:
        return isOwnItemAddress(address) && m_editFlag.set(value);
    case MemAddress::BankAvailableFlagItem:
        return isOwnItemAddress(address) && m_bankAvailableFlag.set(value);
    case MemAddress::CurrentTemplateNumberItem:
        return isOwnItemAddress(address) && m_currentTemplateNumber.set(value);
    default:
        break;
    }
    TemplateRecord *record = templateAt(address);
    return record && record->setInt(address, value);
}

bool BankRecord::setString(const MemAddress &address, const QString &text)
{
    QString *target = nullptr;
    if (address.templateIndex == MemAddress::BankNameItem)
        target = &m_bankName;
    else if (address.templateIndex == MemAddress::FileNameItem)
        target = &m_fileName;
    if (target) {
        if (!isOwnItemAddress(address) || *target == text)
            return false;
        // Only the bank name has a length limit; a refused name leaves the old one in place.
        if (target == &m_bankName && text.size() > MaxBankNameLength)
            return false;
        *target = text;
        return true;
    }
    TemplateRecord *record = templateAt(address);
    return record && record->setString(address, text);
}

const RangedInt *BankRecord::intCell(const MemAddress &address) const
{
    switch (address.templateIndex) {
    case MemAddress::EditFlagItem: return &m_editFlag;
    case MemAddress::BankAvailableFlagItem: return &m_bankAvailableFlag;
    case MemAddress::CurrentTemplateNumberItem: return &m_currentTemplateNumber;
    default: break;
    }
    const TemplateRecord *record = templateAt(address);
    return record ? record->intCell(address) : nullptr;
}

const QString *BankRecord::stringCell(const MemAddress &address) const
{
    if (address.templateIndex == MemAddress::BankNameItem)
        return &m_bankName;
    if (address.templateIndex == MemAddress::FileNameItem)
        return &m_fileName;
    const TemplateRecord *record = templateAt(address);
    return record ? record->stringCell(address) : nullptr;
}

const TemplateRecord *BankRecord::templateAt(const MemAddress &address) const
{
    const int index = address.templateIndex;
    if (index < 0 || index >= MemAddress::TemplateCount)
        return nullptr;
    return &m_templates[index];
}

TemplateRecord *BankRecord::templateAt(const MemAddress &address)
{
    // Reuses the range check of the const overload; the cast is valid because this overload runs
    // on a non-const bank.
    return const_cast<TemplateRecord *>(static_cast<const BankRecord *>(this)->templateAt(address));
}
