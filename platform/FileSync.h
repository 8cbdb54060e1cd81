#pragma once

#include "platform/FileOperations.h"

class QFileDevice;

namespace platform {

// Flushes the file's buffer and makes the system write its data to the
// device. False when either fails: a save that ends here has not been
// written, whatever the earlier writes reported. (The toolkit's own save
// file syncs too, but ignores a failure.)
bool syncFile(QFileDevice &file, FileOperations &operations = FileOperations::system());

} // namespace platform
