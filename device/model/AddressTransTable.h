#pragma once

#include <QHash>
#include <QString>

// Turns the item names used by the forms and the protocol code into the
// indices of a MemAddress. One name may stand for indices of different parts
// ("cutoff" and "displayName" are both 0); the resolving operation decides
// which part takes it.
class AddressTransTable
{
public:
    using NameMap = QHash<QString, qint8>;

    AddressTransTable();
    virtual ~AddressTransTable();

    NameMap table() const { return m_table; }

private:
    NameMap m_table;
};

// The program-wide instance, built before main runs.
extern const AddressTransTable addressNames;
