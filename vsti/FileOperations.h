#pragma once

#include <cstddef>
#include <sys/types.h>

// The system calls a durable file write goes through. Tests derive from it to
// make one of them fail the way a full disk or a failing device does.
class FileOperations
{
public:
    virtual ~FileOperations() = default;

    // Each returns what the system call of the same name returns and leaves
    // errno set on failure.
    virtual int open(const char *path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void *data, size_t size);
    virtual int fdatasync(int fd);
    virtual int close(int fd);
    virtual int rename(const char *from, const char *to);
    virtual int unlink(const char *path);

    // The operations as the system provides them.
    static FileOperations &system();
};
