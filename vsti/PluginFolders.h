#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class AppPathsRegistry;
}

// Where a host edition keeps its plug-ins: the folder its program is
// registered in, and the VST2 folders it lists in its own plug-in list file.
class PluginFolders
{
public:
    // The absolute folder of the program registered under the settings name
    // (or the name without blanks); empty when it is not registered.
    static QString registeredProgramFolder(const platform::AppPathsRegistry &registry, const QString &settingsName);

    // The VST2 folders named in the host's plug-in list file, in file order.
    // A missing, malformed or foreign file gives none.
    static QStringList hostListFolders(const QString &listFile);

    // Appends the folder unless the list already holds the same folder.
    static void appendUnique(QStringList &folders, const QString &folder);

    // The system-wide VST3 folder below the common program files folder.
    static QString commonVST3Folder();
};
