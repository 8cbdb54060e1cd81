#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// One remote-control parameter as the outside scanner reported it.
struct ScannedParameter {
    qint32 id = 0;
    QByteArray name;
    QList<QByteArray> groupNames; // outermost group first
};

// One instrument found by a scan. The texts stay in the 8-bit encoding the
// scanner wrote them in until the scan's results are merged into the tables.
struct VSTiScanRecord {
    QByteArray name;
    QByteArray pluginPath;
    bool vst2 = false; // inspected as a VST2 candidate
    QList<ScannedParameter> parameters; // empty for instruments from the known-instrument table
};
