#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Folders that the system names for the current user or machine.
class KnownFolders
{
public:
    // Where programs keep per-user data; empty when the system names none.
    static QString applicationData();
    // The user's documents folder; empty when the system names none.
    static QString documents();
    // The folder shared by programs of all makers, from the environment
    // variable COMMONPROGRAMFILES in the file-system encoding; empty when unset.
    static QByteArray commonProgramFiles();
};

} // namespace platform
