/*
 * Deletes the files in the data folder that a cut-short bank or database save left behind, and
 * returns how many went.
 */
#include "editor/LeftoverTemporaries.h"

#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "vsti/DurableFileWriter.h"
#include "vsti/VSTiDatabaseFile.h"

#include <QDir>
#include <QFileInfo>

int LeftoverTemporaries::remove(const QString &dataFolder, const QDateTime &startedAt)
{
    const QDir folder(dataFolder);
    // Regular files only (and links to them): the filter leaves out FIFOs,
    // sockets and devices.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    int removed = 0;
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        const bool ours =
            memAPI::isBankSaveTemporary(name, EditorConstants::userBankFilePrefix, EditorConstants::bankFileExtension)
            || DurableFileWriter::isTemporaryName(name, VSTiDatabaseFile::fileName());
        // The name alone is not enough: a file modified at or after startedAt may belong to a save
        // of this run and stays. A file that cannot be deleted is skipped and not counted.
        if (ours && file.lastModified() < startedAt && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
