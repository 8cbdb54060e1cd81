#pragma once

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Group names, outermost first, then the parameter's own name.
using ParameterPath = QStringList;

// One remote-control parameter of an instrument.
struct VSTiParameter
{
    qint32 id = 0;
    ParameterPath path;

    bool operator==(const VSTiParameter &other) const { return id == other.id && path == other.path; }
};

// An instrument's parameters in display order.
using ParameterList = QList<VSTiParameter>;

// Format of the plug-in file an instrument came from.
enum VSTiFileVersion : int {
    PseudoTrack = 0,
    VST2 = 2,
    VST3 = 3,
};

struct VSTiFileEntry
{
    QFileInfo file;
    int version = PseudoTrack;
};

// What the editor knows about instruments, keyed by instrument name. The path
// table holds the same parameters as the parameter table, keyed by id, so ids
// stay unique per instrument. An instrument without parameters of its own has
// no path-table entry; that is what lets the preset file supply them.
struct VSTiTables
{
    QHash<QString, ParameterList> parameters;
    QHash<QString, QHash<qint32, ParameterPath>> parameterPaths;
    QHash<QString, VSTiFileEntry> files;

    void clear()
    {
        parameters.clear();
        parameterPaths.clear();
        files.clear();
    }
};

// An installed host edition, keyed by its display name.
struct DAWEntry
{
    QString settingsName;
    QString pluginListFileName;
};
