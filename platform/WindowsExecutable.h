#pragma once

#include <QString>

namespace platform {

// Whether a program path would count as executable for a Windows program:
// an existing folder, or an existing file whose name ends in ".exe" (letter
// case ignored). Execute permission bits play no part.
bool isWindowsExecutable(const QString &path);

} // namespace platform
