#include "platform/FileSync.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <stdio.h> // rename, and renameat2 with RENAME_NOREPLACE

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

#ifdef Q_OS_WIN
bool renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    // Windows' own rename never replaces an existing file.
    return ::rename(from.constData(), to.constData()) == 0;
}
#else
// Renames in one system call that refuses an existing name. Only where the
// file system cannot do that does a hard link (which refuses an existing
// name too) and the removal of the old name stand in. Every other failure is
// one: the toolkit's rename would fall back to copying into the final name,
// or to a rename that replaces.
bool renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    // The file has both names now; the temporary one goes.
    ::unlink(from.constData());
    return true;
}
#endif

} // namespace

bool syncFile(QFileDevice &file, FileFault fault)
{
    if (!file.flush() || fault == FileStep::Sync)
        return false;
    const int handle = file.handle();
    if (handle < 0)
        return false;
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fdatasync(handle) == 0;
#endif
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // Windows keeps a folder's entries with the files' own metadata.
    Q_UNUSED(folder);
#else
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
#endif
}

bool claimName(QTemporaryFile &file, const QString &name, FileFault fault)
{
    if (fault == FileStep::Claim)
        return false;
    const QString current = file.fileName();
    file.close();
    if (!renameNoReplace(QFile::encodeName(current), QFile::encodeName(name)))
        return false;
    // Renamed, the file is saved: what the folder's sync could add is its
    // name's safety in a power cut, not the save.
    file.setAutoRemove(false);
    syncFolder(QFileInfo(name).absolutePath());
    return true;
}

} // namespace platform
