#pragma once

#include "platform/FileOperations.h"
#include "vsti/VSTiTables.h"

#include <QDateTime>
#include <QString>

// "VSTiDatabase.xml": for each host edition, the instruments that scans
// found, with their plug-in file's time, size and format, and their
// parameters. Each edition reads and rewrites only its own "daw" element.
// Both directions stream the file, so time and memory grow with its size
// alone.
class VSTiDatabaseFile
{
public:
    // Its name in the user data folder.
    static QString fileName() { return QStringLiteral("VSTiDatabase.xml"); }

    // Rebuilds the edition's element from the file table (with each entry's
    // parameters) and keeps every other edition's element as it was. A file
    // that does not parse or is of another kind is replaced; one that is
    // there but cannot be read, or is no regular file, is left as it is and
    // the write fails. The file is replaced as a whole: false when any
    // write, the flush or the sync to disk failed, and then the old file is
    // still there unchanged.
    static bool write(const QString &file, const QString &dawName, const VSTiTables &tables,
                      platform::FileOperations &operations = platform::FileOperations::system());

    // Adds the edition's entries whose plug-in file still exists unchanged;
    // a file that does not parse as a whole adds nothing.
    static void read(const QString &file, const QString &dawName, VSTiTables &tables);

    // A file time as the database stores it: local time, no zone, seconds.
    static QString timeText(const QDateTime &time);
};
