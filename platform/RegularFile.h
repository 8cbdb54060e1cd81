#pragma once

#include <QIODevice>

#include <functional>

class QFile;

namespace platform {

// How opening a file of the data folder went.
enum class FileOpen {
    Opened,
    Missing,        // nothing by that name
    NotRegularFile, // a FIFO, a socket, a device or a folder: a bad file, never waited on
    Failed,         // the system refused (errno says why)
};

// The open system call a reader goes through; tests pass one that fails.
using OpenCall = std::function<int(const char *path, int flags)>;

// Opens the QFile's path only when it is a regular file, checked before the
// open and again on what was opened, and opens without waiting: opening a
// FIFO that no one writes to would block the caller for good. mode is
// ReadOnly, or WriteOnly with Append (then a missing file is created); Text
// may be added. On Failed, errno is that of the failed call.
FileOpen openRegularFile(QFile &file, QIODevice::OpenMode mode = QIODevice::ReadOnly, const OpenCall &open = {});

} // namespace platform
