/*
 * Forwards each virtual method to the system call of its name; the leading :: keeps a method from
 * calling itself.
 */
#include "platform/FileOperations.h"

#include <cerrno>
#include <cstdio> // renameat2
#include <fcntl.h>
#include <unistd.h>

namespace platform {

int FileOperations::open(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int FileOperations::openat(int folder, const char *name, int flags, mode_t mode)
{
    return ::openat(folder, name, flags, mode);
}

ssize_t FileOperations::write(int fd, const void *data, size_t size)
{
    return ::write(fd, data, size);
}

int FileOperations::fsync(int fd)
{
    return ::fsync(fd);
}

int FileOperations::close(int fd)
{
    return ::close(fd);
}

int FileOperations::renameat2(int folder, const char *from, const char *to, unsigned int flags)
{
    // Both names are resolved against the same folder handle.
    return ::renameat2(folder, from, folder, to, flags);
}

FileOperations &FileOperations::system()
{
    // Built on first use and shared by all callers, which works because it holds no state.
    static FileOperations operations;
    return operations;
}

} // namespace platform
