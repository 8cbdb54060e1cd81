/*
 * Reads a folder in one pass, settles for each entry whether it is a directory, then sorts by
 * name.
 */
#include "platform/DirectoryListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace platform {

namespace {

bool entryIsDirectory(const QByteArray &folder, const struct dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return true;
    // Only links and entries of unreported type need the extra stat call.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    QByteArray full = folder;
    if (!full.endsWith('/'))
        full += '/';
    full += entry->d_name;
    struct stat info;
    // stat follows links; a dangling one fails here and counts as no directory.
    return ::stat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool listDirectory(const QByteArray &folder, QList<DirectoryEntry> &entries)
{
    entries.clear();
    // A zero byte would end the path early in opendir and list a different folder.
    if (folder.isEmpty() || folder.contains('\0'))
        return false;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    while (const struct dirent *entry = ::readdir(dir))
        entries.append({QByteArray(entry->d_name), entryIsDirectory(folder, entry)});
    ::closedir(dir);
    // QByteArray compares as unsigned bytes.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.name < b.name; });
    return true;
}

} // namespace platform
