/*
 * Turns item names into the four indices that locate a value in the memory image. Both naming
 * methods first merge the given numbers through set, then overwrite single indices with results
 * from lookup. The table pointer must be set before names are resolved, or lookup yields -1.
 */
#include "device/model/MemAddress.h"

#include "device/model/AddressTransTable.h"

#include <QStringList>

// Since -1 means "keep" here, an index can be cleared only by assigning its field directly, as
// setNamed does.
void MemAddress::set(int bank, int templ, int knob, int param)
{
    if (bank != -1)
        bankIndex = bank;
    if (templ != -1)
        templateIndex = templ;
    if (knob != -1)
        knobIndex = knob;
    if (param != -1)
        paramIndex = param;
}

int MemAddress::component(int n) const
{
    switch (n) {
    case 0: return bankIndex;
    case 1: return templateIndex;
    case 2: return knobIndex;
    case 3: return paramIndex;
    default: return -1;
    }
}

bool MemAddress::equals(const MemAddress &other) const
{
    return bankIndex == other.bankIndex && templateIndex == other.templateIndex
        && knobIndex == other.knobIndex && paramIndex == other.paramIndex;
}

// Unlike plain assignment, which would also replace the table pointer.
void MemAddress::assign(const MemAddress &other)
{
    bankIndex = other.bankIndex;
    templateIndex = other.templateIndex;
    knobIndex = other.knobIndex;
    paramIndex = other.paramIndex;
}

int MemAddress::lookup(const QString &name) const
{
    if (!m_table)
        return -1;
    // An unknown name gives 0, so the caller cannot tell it from "cutoff" or "displayName".
    return m_table->table().value(name, 0);
}

int MemAddress::lookup(const char *name) const
{
    return lookup(QString::fromLatin1(name));
}

void MemAddress::setNamed(int bank, int templ, int knob, const QString &name)
{
    set(bank, templ, knob, -1);
    if (name.isEmpty())
        return;

    // Right for a knob's item: (0, 5, 2, "ccNumber") gives {0, 5, 2, 1}. The branches below move
    // other items to their proper index and clear the finer ones, so "templateName" gives {0, 5,
    // 8, -1} and "bankName" {0, 30, -1, -1}.
    paramIndex = lookup(name);

    static const QStringList bankItems = {
        QStringLiteral("bankName"), QStringLiteral("fileName"), QStringLiteral("editFlag"),
        QStringLiteral("bankAvailableFlag"), QStringLiteral("currentTemplateNumber")};
    static const QStringList templateItems = {
        QStringLiteral("templateName"), QStringLiteral("controlType"), QStringLiteral("vstiName")};
    static const QStringList globalItems = {QStringLiteral("isOnline"), QStringLiteral("VSTiPath")};

    if (bankItems.contains(name)) {
        templateIndex = lookup(name);
        knobIndex = -1;
        paramIndex = -1;
    } else if (templateItems.contains(name)) {
        knobIndex = lookup(name);
        paramIndex = -1;
    } else if (globalItems.contains(name)) {
        bankIndex = lookup(name);
        templateIndex = -1;
        knobIndex = -1;
        paramIndex = -1;
    }
}

void MemAddress::setKnobField(int bank, int templ, const QString &text)
{
    set(bank, templ, -1, -1);
    if (text.isEmpty())
        return;

    // "assign2/remoteNumber" gives knob 5 and param 3; parts after the second are ignored.
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() >= 1)
        knobIndex = lookup(parts.at(0));
    if (parts.size() >= 2)
        paramIndex = lookup(parts.at(1));
}
