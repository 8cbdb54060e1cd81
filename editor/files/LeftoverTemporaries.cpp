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

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const QFileInfo target = platform::FileReplacement::replacedFile(path);
    const QString targetName = target.fileName();
    return removeFrom(target.absolutePath(), startedAt, [&](const QString &name) {
        return platform::FileReplacement::isTemporaryName(name, targetName);
    });
}

// A lock that names no holder is one whose holder was killed while it made
// it (QLockFile writes the holder's name only after it has taken the file's
// system lock): the lock's own rule waits out its stale time for it, and
// meanwhile every save of the settings fails. It goes when it is from
// before the start and no process holds its system lock, which every
// QLockFile keeps from the moment after it made the file until it lets go;
// the removal holds that lock itself, as QLockFile's own removal does.
bool removeUnfinishedLock(const QString &path, const QDateTime &startedAt)
{
    qint64 pid = 0;
    QString hostName, applicationName;
    if (QLockFile(path).getLockInfo(&pid, &hostName, &applicationName))
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat held = {}, named = {};
    const bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
        && QFileInfo(path).lastModified() < startedAt && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::lstat(name.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino
        && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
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
    const QFileInfo target = platform::FileReplacement::replacedFile(settingsFile);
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
    // lock's stale time. A lock another program holds right now (a settings
    // save of its own) stays.
    const QFileInfo lock(platform::SettingsFile::lockPathFor(settingsFile));
    if (lock.isFile() && !lock.isSymLink()) {
        QLockFile taken(lock.absoluteFilePath());
        if (taken.tryLock(0)) {
            taken.unlock();
            ++removed;
        } else if (removeUnfinishedLock(lock.absoluteFilePath(), startedAt)) {
            ++removed;
        }
    }
    return removed;
}
