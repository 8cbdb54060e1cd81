#include "editor/files/LeftoverTemporaries.h"

#include "editor/files/UserBankFiles.h"
#include "platform/FileReplacement.h"
#include "platform/ScratchFolder.h"
#include "platform/SettingsFile.h"
#include "vsti/VSTiDatabaseFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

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
QFileInfo targetOf(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return QFileInfo(canonical.isEmpty() ? path : canonical);
}

int removeBesideTarget(const QString &path, const QDateTime &startedAt)
{
    const QFileInfo target = targetOf(path);
    const QString targetName = target.fileName();
    return removeFrom(target.absolutePath(), startedAt, [&](const QString &name) {
        return platform::FileReplacement::isTemporaryName(name, targetName);
    });
}

} // namespace

int LeftoverTemporaries::remove(const QString &dataFolder, const QDateTime &startedAt)
{
    int removed = removeFrom(dataFolder, startedAt, [](const QString &name) {
        return UserBankFiles::isBankFileName(platform::FileReplacement::targetOfTemporary(name))
            || platform::FileReplacement::isTemporaryName(name, VSTiDatabaseFile::fileName());
    });
    // The bank files and the database that are links to files elsewhere.
    const QFileInfoList links = QDir(dataFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo &file : links) {
        if (file.isSymLink()
            && (UserBankFiles::isBankFileName(file.fileName()) || file.fileName() == VSTiDatabaseFile::fileName()))
            removed += removeBesideTarget(file.absoluteFilePath(), startedAt);
    }
    return removed;
}

int LeftoverTemporaries::removeBesideSettings(const QString &settingsFile, const QDateTime &startedAt)
{
    int removed = removeBesideTarget(settingsFile, startedAt);
    // The folder a settings save makes its new text in lies there too, under
    // the same name form, with what the save had made in it: a real folder
    // only, emptied without following a link.
    const QFileInfo target = targetOf(settingsFile);
    const QFileInfoList folders = QDir(target.absolutePath())
                                      .entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                                                     QDir::Unsorted);
    for (const QFileInfo &folder : folders) {
        if (platform::FileReplacement::isTemporaryName(folder.fileName(), target.fileName())
            && folder.lastModified() < startedAt && platform::ScratchFolder::removeWhole(folder.absoluteFilePath()))
            ++removed;
    }
    // The lock of a save goes with them once its holder has gone, by the
    // lock's own rule, which every save of the file follows too: the holder
    // it names has died, or the file names none and is older than the
    // lock's stale time (a save killed while it made the lock). A lock
    // another program holds right now (a settings save of its own) stays.
    const QFileInfo lock(platform::SettingsFile::lockPathFor(settingsFile));
    if (lock.isFile() && !lock.isSymLink()) {
        QLockFile taken(lock.absoluteFilePath());
        if (taken.tryLock(0)) {
            taken.unlock();
            ++removed;
        }
    }
    return removed;
}
