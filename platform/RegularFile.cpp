#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileOpen openRegularFile(QFile &file, QIODevice::OpenMode mode, const OpenCall &open)
{
    const QByteArray path = QFile::encodeName(file.fileName());
    const bool append = mode.testFlag(QIODevice::Append);
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0) {
        if (errno != ENOENT)
            return FileOpen::Failed;
        if (!append)
            return FileOpen::Missing;
    } else if (!S_ISREG(status.st_mode)) {
        return FileOpen::NotRegularFile;
    }

    // Without waiting: the name may have become a FIFO since the check.
    const int flags = (append ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = open ? open(path.constData(), flags) : ::open(path.constData(), flags, 0666);
    if (fd < 0)
        return errno == ENOENT ? FileOpen::Missing : FileOpen::Failed;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = errno;
        const bool regular = S_ISREG(status.st_mode);
        ::close(fd);
        errno = error;
        return regular ? FileOpen::Failed : FileOpen::NotRegularFile;
    }
    // A regular file never makes a read or write wait; the flag was for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileOpen::Failed;
    }
    return FileOpen::Opened;
}

} // namespace platform
