/*
 * Walks a folder tree and sorts the files it meets into one collector per registered extension.
 * Extensions and excluded folders have to be registered before search(), which hands each entry to
 * visitEntry(); that either calls search() again one level deeper or passes the file to addFile().
 * The collectors keep their files between searches, so several calls add up until reset(). Results
 * are read by index, through findCollector(), fileCount() and file().
 */
#include "vsti/CFileSearch.h"

#include "platform/DirectoryListing.h"
#include "vsti/PathText.h"

namespace {

// Registration, lookup and collecting all go through here, so ".VST3", "vst3" and "VST3" give the
// same key. Only one leading dot is removed.
QByteArray normalisedExtension(QByteArray extension)
{
    if (extension.startsWith('.'))
        extension.remove(0, 1);
    asciiLower(extension);
    return extension;
}

} // namespace

void CFileSearch::reset()
{
    m_collectors.clear();
    m_excludedFolders.clear();
}

bool CFileSearch::excludeFolder(const QByteArray &path)
{
    if (path.isEmpty())
        return true;
    QByteArray folder = path;
    // visitEntry() compares whole paths byte for byte and builds them without a trailing
    // separator, so one left here would keep the exclusion from ever matching.
    if (folder.endsWith(NativeSeparator))
        folder.chop(1);
    m_excludedFolders.append(folder);
    return true;
}

bool CFileSearch::addExtension(const QByteArray &extension)
{
    if (extension.isEmpty())
        return false;
    const QByteArray key = normalisedExtension(extension);
    // Keys stay unique, so a file lands in at most one collector.
    if (findCollector(key) >= 0)
        return false;
    m_collectors.append({key, true, {}, {}});
    return true;
}

bool CFileSearch::search(const QByteArray &folder, int depth, bool unique)
{
    if (folder.isEmpty())
        return false;
    // A limit is no error: the caller sees true and keeps what was collected so far. With the
    // start folder at depth 0, the deepest folders listed are at depth 19.
    if (!mayDescend(folder, depth))
        return true;
    QByteArray base = folder;
    if (base.endsWith(NativeSeparator))
        base.chop(1);
    QByteArray extension;
    // This also holds for subfolders met on the way: one whose name has an extension is not
    // entered, and visitEntry() ignores the false.
    if (!splitPath(base, nullptr, nullptr, &extension) || !extension.isEmpty())
        return false;

    QList<platform::DirectoryEntry> entries;
    // A folder that cannot be listed counts as empty, so the walk goes on with its siblings.
    if (!platform::listDirectory(base, entries))
        return true;
    for (const platform::DirectoryEntry &entry : std::as_const(entries))
        visitEntry(entry, base, depth, unique);
    return true;
}

void CFileSearch::visitEntry(const platform::DirectoryEntry &entry, const QByteArray &folder, int depth, bool unique)
{
    // Following "." or ".." would walk the same folders again or leave the tree.
    if (folder.isEmpty() || entry.name == "." || entry.name == "..")
        return;
    const QByteArray path = folder + NativeSeparator + entry.name;
    // Files are held to the limits as well: a path of 260 bytes passes, one of 261 does not.
    if (!mayDescend(path, depth))
        return;
    if (entry.isDirectory) {
        if (!m_excludedFolders.contains(path))
            search(path, depth + 1, unique);
        return;
    }
    addFile(path, unique);
}

void CFileSearch::addFile(const QByteArray &path, bool unique)
{
    QByteArray name;
    QByteArray extension;
    if (path.isEmpty() || !splitPath(path, nullptr, &name, &extension))
        return;
    const QByteArray key = normalisedExtension(extension);
    for (FileCollector &collector : m_collectors) {
        if (collector.key != key)
            continue;
        // Names are compared without folder and extension, letter case counting. After one
        // Synth.dll, a second in another folder is dropped when unique is set and kept otherwise.
        if (unique && collector.names.contains(name))
            continue;
        collector.names.insert(name);
        collector.files.append(path);
    }
}

int CFileSearch::findCollector(const QByteArray &extension, bool isExtension) const
{
    const QByteArray key = isExtension ? normalisedExtension(extension) : extension;
    for (int i = 0; i < m_collectors.size(); ++i) {
        if (m_collectors.at(i).isExtension == isExtension && m_collectors.at(i).key == key)
            return i;
    }
    return -1;
}

int CFileSearch::fileCount(int index) const
{
    if (index < 0 || index >= m_collectors.size())
        return -1;
    return int(m_collectors.at(index).files.size());
}

bool CFileSearch::file(int index, int position, QByteArray &path) const
{
    // Cleared first, so a failed call leaves an empty path and not the caller's old value.
    path.clear();
    if (index < 0 || index >= m_collectors.size())
        return false;
    const QList<QByteArray> &files = m_collectors.at(index).files;
    if (position < 0 || position >= files.size())
        return false;
    path = files.at(position);
    return true;
}

bool CFileSearch::mayDescend(const QByteArray &path, int depth) const
{
    if (path.isEmpty() || depth < 0 || depth >= MaxDepth || path.size() > MaxPathLength)
        return false;
    // The limit counts the files of all collectors together: with 1023 collected one more is
    // accepted, then nothing further.
    return m_collectors.isEmpty() || collectedCount() < MaxFiles;
}

int CFileSearch::collectedCount() const
{
    int count = 0;
    for (const FileCollector &collector : m_collectors)
        count += int(collector.files.size());
    return count;
}
