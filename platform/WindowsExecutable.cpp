/*
 * Judges a path by what lies there and its name, without opening it.
 */
#include "platform/WindowsExecutable.h"

#include <QFileInfo>

namespace platform {

bool isWindowsExecutable(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    // For a link, the target's type counts, but the link's own name.
    return info.isFile() && info.fileName().endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

} // namespace platform
