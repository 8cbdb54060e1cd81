#include "editor/files/LeftoverTemporaries.h"

#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "platform/FileReplacement.h"
#include "platform/SettingsFile.h"
#include "vsti/VSTiDatabaseFile.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

int removeFrom(const QString &folderPath, const QDateTime &startedAt, const std::function<bool(const QString &)> &ours)
{
    const QDir folder(folderPath);
    // Regular files only: the filter leaves out FIFOs, sockets, devices and
    // links.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    int removed = 0;
    for (const QFileInfo &file : files) {
        if (ours(file.fileName()) && file.lastModified() < startedAt && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

// A save writes its new file beside the file it replaces, through links the
// file they lead to: what a save of that file cut short left lies there,
// named for the file.
int removeBesideTarget(const QString &path, const QDateTime &startedAt)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QFileInfo target(canonical.isEmpty() ? path : canonical);
    const QString targetName = target.fileName();
    return removeFrom(target.absolutePath(), startedAt, [&](const QString &name) {
        return platform::FileReplacement::isTemporaryName(name, targetName);
    });
}

bool isUserBankFileName(const QString &name)
{
    return name.startsWith(EditorConstants::userBankFilePrefix) && name.endsWith(EditorConstants::bankFileExtension);
}

} // namespace

int LeftoverTemporaries::remove(const QString &dataFolder, const QDateTime &startedAt)
{
    int removed = removeFrom(dataFolder, startedAt, [](const QString &name) {
        return memAPI::isBankSaveTemporary(name, EditorConstants::userBankFilePrefix,
                                           EditorConstants::bankFileExtension)
            || platform::FileReplacement::isTemporaryName(name, VSTiDatabaseFile::fileName());
    });
    // The bank files and the database that are links to files elsewhere.
    const QFileInfoList links = QDir(dataFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &file : links) {
        if (file.isSymLink() && (isUserBankFileName(file.fileName()) || file.fileName() == VSTiDatabaseFile::fileName()))
            removed += removeBesideTarget(file.absoluteFilePath(), startedAt);
    }
    return removed;
}

int LeftoverTemporaries::removeBesideSettings(const QString &settingsFile, const QDateTime &startedAt)
{
    int removed = removeBesideTarget(settingsFile, startedAt);
    // The lock of a save goes with them. The holder it names tells nothing
    // of a save killed while it made the lock (the file is empty then), and
    // no other editor saves while this one holds the single-instance lock (an
    // editor keeps it until the save of its closing has ended): one from
    // before this start is left over.
    const QFileInfo lock(platform::SettingsFile::lockPathFor(settingsFile));
    if (lock.isFile() && !lock.isSymLink() && lock.lastModified() < startedAt
        && QFile::remove(lock.absoluteFilePath()))
        ++removed;
    return removed;
}
