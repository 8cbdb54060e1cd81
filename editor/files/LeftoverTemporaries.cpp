#include "editor/files/LeftoverTemporaries.h"

#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "platform/SettingsFile.h"
#include "vsti/DurableFileWriter.h"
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

} // namespace

int LeftoverTemporaries::remove(const QString &dataFolder, const QDateTime &startedAt)
{
    return removeFrom(dataFolder, startedAt, [](const QString &name) {
        return memAPI::isBankSaveTemporary(name, EditorConstants::userBankFilePrefix,
                                           EditorConstants::bankFileExtension)
            || DurableFileWriter::isTemporaryName(name, VSTiDatabaseFile::fileName());
    });
}

int LeftoverTemporaries::removeBesideSettings(const QString &settingsFile, const QDateTime &startedAt)
{
    // A save writes its new files beside the file a link leads to.
    const QString canonical = QFileInfo(settingsFile).canonicalFilePath();
    const QFileInfo settings(canonical.isEmpty() ? settingsFile : canonical);
    const QString settingsName = settings.fileName();
    int removed = removeFrom(settings.absolutePath(), startedAt, [&](const QString &name) {
        return platform::SettingsFile::isTemporaryName(name, settingsName);
    });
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
