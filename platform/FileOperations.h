#pragma once

#include <cstddef>
#include <sys/types.h>

namespace platform {

// The system calls a save goes through where it creates, writes, syncs and
// renames its new file. Tests derive from it to make one of them fail the
// way a full disk or a failing device does, or to change the folder between
// two of them as another program would.
class FileOperations
{
public:
    virtual ~FileOperations() = default;

    // Each returns what the system call of the same name returns and leaves
    // errno set on failure.
    virtual int open(const char *path, int flags, mode_t mode);
    virtual int openat(int folder, const char *name, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void *data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int renameat2(int folder, const char *from, const char *to, unsigned int flags);

    // The operations as the system provides them.
    static FileOperations &system();
};

} // namespace platform
