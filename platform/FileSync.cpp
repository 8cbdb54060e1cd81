#include "platform/FileSync.h"

#include <QTemporaryFile>

#include <atomic>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

std::atomic<int> failingStep{-1};

bool failing(FileStep step)
{
    return failingStep.load() == int(step);
}

} // namespace

bool syncFile(QFileDevice &file)
{
    if (!file.flush() || failing(FileStep::Sync))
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

bool claimName(QTemporaryFile &file, const QString &name)
{
    if (failing(FileStep::Claim))
        return false;
    const QString current = file.fileName();
    file.close();
    // Never replaces: the toolkit renames without replacing in one system
    // call where the system has one, and refuses an existing name.
    if (!QFile::rename(current, name))
        return false;
    file.setAutoRemove(false);
    return true;
}

void failFileStepForTesting(std::optional<FileStep> step)
{
    failingStep.store(step ? int(*step) : -1);
}

} // namespace platform
