#pragma once

#include <QString>

#include <optional>

class QFileDevice;

namespace platform {

// A step of a save that fails on purpose, as a failing device (Sync) or a
// folder that refuses the new file its name (Claim) would; tests choose one,
// the program none.
enum class FileStep { Sync, Claim };
using FileFault = std::optional<FileStep>;

// Flushes the file's buffer and makes the system write its data to the
// device. False when either fails: a save that ends here has not been
// written, whatever the earlier writes reported. (The toolkit's own save
// file syncs too, but ignores a failure.)
bool syncFile(QFileDevice &file, FileFault fault = std::nullopt);

} // namespace platform
