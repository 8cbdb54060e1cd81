#pragma once

#include "platform/FileOperations.h"

#include <cerrno>
#include <fcntl.h>

// The system's file operations, with one kind of call failing as a full or
// failing disk makes it fail, or as a file system without the rename's
// flags refuses them.
class FailingFileOperations : public platform::FileOperations
{
public:
    enum class Failing {
        Nothing,
        Open,           // every open and create: a full disk
        OpenForReading, // opens for reading only, with readError
        Write,          // after writesBeforeFailure writes: a full disk
        ShortWrite,     // a full disk that takes part of each write, then refuses
        Sync,           // a failing device
        Close,          // a file system that tells of a failed write only at the close
        Rename,         // a rename across devices
        RenameFlags,    // a file system that can neither swap two names nor refuse a taken one in the rename
    };

    explicit FailingFileOperations(Failing failing = Failing::Nothing) : failing(failing) {}

    Failing failing;
    int writesBeforeFailure = 0;
    int readError = EMFILE;

    int open(const char *path, int flags, mode_t mode) override
    {
        if (failing == Failing::OpenForReading && (flags & O_ACCMODE) == O_RDONLY)
            return fail(readError);
        return failing == Failing::Open ? fail(ENOSPC) : FileOperations::open(path, flags, mode);
    }
    int openat(int folder, const char *name, int flags, mode_t mode) override
    {
        return failing == Failing::Open ? fail(ENOSPC) : FileOperations::openat(folder, name, flags, mode);
    }
    ssize_t write(int fd, const void *data, size_t size) override
    {
        if (failing == Failing::Write && writesBeforeFailure-- <= 0)
            return fail(ENOSPC);
        if (failing == Failing::ShortWrite && size > 1)
            return FileOperations::write(fd, data, size / 2);
        if (failing == Failing::ShortWrite)
            return fail(ENOSPC);
        return FileOperations::write(fd, data, size);
    }
    int fsync(int fd) override { return failing == Failing::Sync ? fail(EIO) : FileOperations::fsync(fd); }
    int close(int fd) override
    {
        const int result = FileOperations::close(fd);
        return failing == Failing::Close ? fail(EIO) : result;
    }
    int renameat2(int folder, const char *from, const char *to, unsigned int flags) override
    {
        if (failing == Failing::Rename || (failing == Failing::RenameFlags && flags != 0))
            return fail(failing == Failing::Rename ? EXDEV : EINVAL);
        return FileOperations::renameat2(folder, from, to, flags);
    }

private:
    static int fail(int error)
    {
        errno = error;
        return -1;
    }
};
