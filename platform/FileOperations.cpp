#include "platform/FileOperations.h"

#include <cerrno>
#include <cstdio> // renameat2
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

class FailingOperations : public FileOperations
{
public:
    explicit FailingOperations(FileStep step) : m_step(step) {}

    int fsync(int fd) override { return m_step == FileStep::Sync ? fail() : FileOperations::fsync(fd); }
    int renameat2(int folder, const char *from, const char *to, unsigned int flags) override
    {
        return m_step == FileStep::Claim ? fail() : FileOperations::renameat2(folder, from, to, flags);
    }

private:
    static int fail()
    {
        errno = EIO;
        return -1;
    }

    FileStep m_step;
};

} // namespace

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
    return ::renameat2(folder, from, folder, to, flags);
}

FileOperations &FileOperations::system()
{
    static FileOperations operations;
    return operations;
}

FileOperations &FileOperations::failingAt(FileFault fault)
{
    static FailingOperations sync(FileStep::Sync);
    static FailingOperations claim(FileStep::Claim);
    if (!fault)
        return system();
    return *fault == FileStep::Sync ? static_cast<FileOperations &>(sync) : claim;
}

} // namespace platform
