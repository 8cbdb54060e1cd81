/*
 * Fills the map from item and row names to address indices once, when the program-wide instance is
 * constructed; MemAddress::lookup reads it through table().
 */
#include "device/model/AddressTransTable.h"

const AddressTransTable addressNames;

AddressTransTable::AddressTransTable()
{
    // Negative indices other than "none" belong in bankIndex: MemAddress::setNamed puts -2 or -3
    // there.
    static const struct { const char *name; qint8 index; } entries[] = {
        {"bankName", 30},      {"cutoff", 0},         {"resonance", 1},
        {"pan", 2},            {"level", 3},          {"assign1", 4},
        {"assign2", 5},        {"assign3", 6},        {"assign4", 7},
        {"templateName", 8},   {"controlType", 9},    {"displayName", 0},
        {"ccNumber", 1},       {"displayFormat", 2},  {"remoteNumber", 3},
        {"vstiName", 10},      {"none", -1},          {"isOnline", -2},
        {"VSTiPath", -3},      {"fileName", 31},      {"editFlag", 32},
        {"bankAvailableFlag", 33}, {"currentTemplateNumber", 34},
    };
    for (const auto &entry : entries)
        m_table.insert(QString::fromLatin1(entry.name), entry.index);
    // The bound is inclusive, giving 31 names from "row0" to "row30"; "row12" maps to 12.
    for (qint8 row = 0; row <= 30; ++row)
        m_table.insert(QStringLiteral("row%1").arg(row), row);
}

AddressTransTable::~AddressTransTable() = default;
