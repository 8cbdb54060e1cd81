#pragma once

#include <QString>

#include <optional>

class QFileDevice;
class QTemporaryFile;

namespace platform {

// A step that fails on purpose, as a failing device or a full file system
// would; tests choose one, the program none.
enum class FileStep { Sync, Claim };
using FileFault = std::optional<FileStep>;

// Flushes the file's buffer and makes the system write its data to the
// device. False when either fails: a save that ends here has not been
// written, whatever the earlier writes reported. (The toolkit's own save
// file syncs too, but ignores a failure.)
bool syncFile(QFileDevice &file, FileFault fault = std::nullopt);

// Makes the system write the folder's entries to the device, so that a
// file renamed or linked into it is found there after a power cut. Only
// where the folder can be opened: one the user may write but not read (a
// drop box) cannot be, and a save into it is no less done once its rename
// is, so nothing is reported.
void syncFolder(const QString &folder);

// Gives a complete temporary file its final name, only when no file of that
// name exists (checked and done in one step by the system), and syncs the
// folder where it can. On success the file is no longer removed when the
// object goes; on failure no file of that name is left.
bool claimName(QTemporaryFile &file, const QString &name, FileFault fault = std::nullopt);

} // namespace platform
