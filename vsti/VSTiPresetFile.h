#pragma once

#include "vsti/VSTiTables.h"

#include <QString>

// "VSTiPreset.xml", a file that may come with the program: parameter sets by
// instrument name for instruments that have none of their own.
class VSTiPresetFile
{
public:
    static QString fileName() { return QStringLiteral("VSTiPreset.xml"); }

    // Gives every preset instrument that has no parameter paths yet the
    // preset's parameters; never overrides what a scan or the database gave.
    static void read(const QString &file, VSTiTables &tables);
};
