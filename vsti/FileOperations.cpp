/*
 * Passes each file operation straight to the system function of the same name, so short writes and
 * interrupted calls are left to the caller.
 */
#include "vsti/FileOperations.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int FileOperations::open(const char *path, int flags, mode_t mode)
{
    // The leading :: picks the global function; without it the method would call itself.
    return ::open(path, flags, mode);
}

ssize_t FileOperations::write(int fd, const void *data, size_t size)
{
    return ::write(fd, data, size);
}

int FileOperations::fdatasync(int fd)
{
    return ::fdatasync(fd);
}

int FileOperations::close(int fd)
{
    return ::close(fd);
}

int FileOperations::rename(const char *from, const char *to)
{
    return ::rename(from, to);
}

int FileOperations::unlink(const char *path)
{
    return ::unlink(path);
}

FileOperations &FileOperations::system()
{
    // Built on first use and shared by all callers; it holds no state.
    static FileOperations operations;
    return operations;
}
