#pragma once

#include <QString>

class AddressTransTable;

// Names one item of the keyboard-memory image by four indices, -1 meaning
// "not given":
//   bankIndex      a bank (0 and up), -2 the online item, -3 the VSTi path
//   templateIndex  a template 0..29, or a bank's own item: 30 bankName,
//                  31 fileName, 32 editFlag, 33 bankAvailableFlag,
//                  34 currentTemplateNumber
//   knobIndex      a knob 0..7, or a template's own item: 8 templateName,
//                  9 controlType, 10 vstiName
//   paramIndex     a knob's item: 0 displayName, 1 ccNumber,
//                  2 displayFormat, 3 remoteNumber
// An address is a plain value; equality compares the indices, not the table.
class MemAddress
{
public:
    enum BankItem { OnlineBank = -2, VSTiPathBank = -3 };
    enum TemplateItem {
        BankNameItem = 30, FileNameItem = 31, EditFlagItem = 32,
        BankAvailableFlagItem = 33, CurrentTemplateNumberItem = 34
    };
    enum KnobItem { TemplateNameItem = 8, ControlTypeItem = 9, VstiNameItem = 10 };
    enum ParamItem { DisplayNameItem = 0, CcNumberItem = 1, DisplayFormatItem = 2, RemoteNumberItem = 3 };

    static constexpr int TemplateCount = 30;
    static constexpr int KnobCount = 8;

    MemAddress() = default;
    explicit MemAddress(const AddressTransTable *table) : m_table(table) {}
    MemAddress(int bank, int templ, int knob, int param)
        : bankIndex(bank), templateIndex(templ), knobIndex(knob), paramIndex(param) {}

    // Overwrites each index whose argument is not -1.
    void set(int bank, int templ, int knob, int param);
    int component(int n) const;

    bool equals(const MemAddress &other) const;
    bool operator==(const MemAddress &other) const { return equals(other); }
    bool operator!=(const MemAddress &other) const { return !equals(other); }
    // Copies the indices and keeps this address's own table.
    void assign(const MemAddress &other);

    void setTable(const AddressTransTable *table) { m_table = table; }
    const AddressTransTable *table() const { return m_table; }

    // -1 without a table, 0 for a name the table lacks, else the table's index.
    int lookup(const QString &name) const;
    int lookup(const char *name) const;

    // Resolves an item name such as "ccNumber" or "bankName" into the indices
    // the item needs, keeping the given bank/template/knob where they apply.
    void setNamed(int bank, int templ, int knob, const QString &name = QString());
    // Resolves "knobName/itemName", e.g. "assign2/remoteNumber". A text with
    // only a knob name sets the knob and leaves paramIndex unchanged.
    void setKnobField(int bank, int templ, const QString &text = QString());

    bool isBank(int n) const { return bankIndex == n; }
    bool isTemplate(int n) const { return templateIndex == n; }
    bool isKnob(int n) const { return knobIndex == n; }
    bool isBankItem() const { return bankIndex >= 0; }
    bool isCurrentBank() const { return bankIndex == 0; }
    bool isOnlineItem() const { return bankIndex == OnlineBank; }
    bool isVSTiPath() const { return bankIndex == VSTiPathBank; }
    bool isBankName() const { return templateIndex == BankNameItem; }
    bool isFileName() const { return templateIndex == FileNameItem; }
    bool isEditFlag() const { return templateIndex == EditFlagItem; }
    bool isBankAvailableFlag() const { return templateIndex == BankAvailableFlagItem; }
    bool isCurrentTemplateNumber() const { return templateIndex == CurrentTemplateNumberItem; }
    bool isTemplateName() const { return knobIndex == TemplateNameItem; }
    bool isControlType() const { return knobIndex == ControlTypeItem; }
    bool isVstiName() const { return knobIndex == VstiNameItem; }
    bool isCutoff() const { return knobIndex == 0; }
    bool isResonance() const { return knobIndex == 1; }
    bool isPan() const { return knobIndex == 2; }
    bool isLevel() const { return knobIndex == 3; }
    bool isAssign1() const { return knobIndex == 4; }
    bool isAssign2() const { return knobIndex == 5; }
    bool isAssign3() const { return knobIndex == 6; }
    bool isAssign4() const { return knobIndex == 7; }
    bool isDisplayName() const { return paramIndex == DisplayNameItem; }
    bool isCcNumber() const { return paramIndex == CcNumberItem; }
    bool isDisplayFormat() const { return paramIndex == DisplayFormatItem; }
    bool isRemoteNumber() const { return paramIndex == RemoteNumberItem; }
    bool isStringItem() const
    {
        return knobIndex == TemplateNameItem || knobIndex == VstiNameItem || paramIndex == DisplayNameItem;
    }

    int bankIndex = -1;
    int templateIndex = -1;
    int knobIndex = -1;
    int paramIndex = -1;

private:
    const AddressTransTable *m_table = nullptr;
};
