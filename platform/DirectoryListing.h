#pragma once

#include <QByteArray>
#include <QList>

namespace platform {

// One entry of a folder, named by its 8-bit file-system name.
struct DirectoryEntry
{
    QByteArray name;
    bool isDirectory = false; // symbolic links count as what they point to
};

// Lists a folder's entries, "." and ".." included, sorted by the bytes of
// their names so that every walk meets them in the same order. False when
// the folder cannot be opened; an error in the middle of the listing ends it
// with the entries read so far.
bool listDirectory(const QByteArray &folder, QList<DirectoryEntry> &entries);

} // namespace platform
