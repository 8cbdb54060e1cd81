#pragma once

#include <QString>

#include <optional>

class QFileDevice;
class QTemporaryFile;

namespace platform {

// Flushes the file's buffer and makes the system write its data to the
// device. False when either fails: a save that ends here has not been
// written, whatever the earlier writes reported. (The toolkit's own save
// file syncs too, but ignores a failure.)
bool syncFile(QFileDevice &file);

// Gives a complete temporary file its final name, only when no file of that
// name exists (checked and done in one step by the system). On success the
// file is no longer removed when the object goes.
bool claimName(QTemporaryFile &file, const QString &name);

// The steps tests make fail, as a failing device or a full file system would.
enum class FileStep { Sync, Claim };
// Until reset, every sync or claim of that step fails.
void failFileStepForTesting(std::optional<FileStep> step);

} // namespace platform
