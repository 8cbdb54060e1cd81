/*
 * Flushes first, because fsync cannot reach bytes still in the toolkit's buffer.
 */
#include "platform/FileSync.h"

#include <QFileDevice>

namespace platform {

bool syncFile(QFileDevice &file, FileOperations &operations)
{
    if (!file.flush())
        return false;
    const int handle = file.handle();
    // A handle of -1 leaves nothing to sync: false.
    return handle >= 0 && operations.fsync(handle) == 0;
}

} // namespace platform
