#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

namespace platform {
struct DirectoryEntry;
}

// Files of one extension found by a search.
struct FileCollector
{
    QByteArray key;          // the extension in lower case, without its dot
    bool isExtension = true; // every collector made here is one
    QList<QByteArray> files; // 8-bit native paths in the order found
    QSet<QByteArray> names;  // the names (without folder and extension) of those files
};

// Walks a folder tree depth-first and collects every file whose extension
// matches a registered one. The limits keep a walk over a foreign tree short
// and bounded: folders deeper than MaxDepth levels, paths longer than
// MaxPathLength bytes, and anything beyond MaxFiles collected files are left
// out. Entries are met in byte order of their names, so "first found wins"
// gives the same answer on every run.
class CFileSearch
{
public:
    static constexpr int MaxDepth = 20;
    static constexpr int MaxPathLength = 260;
    static constexpr int MaxFiles = 1024;

    CFileSearch() = default;
    virtual ~CFileSearch() = default;

    // Removes every collector, its files and every excluded folder.
    void reset();
    // The folder's subtree is not entered. An empty path adds nothing.
    bool excludeFolder(const QByteArray &path);
    // False for an empty extension or one already registered.
    bool addExtension(const QByteArray &extension);

    // False when the folder is empty, not absolute, or its last component
    // has an extension (a bundle such as Synth.vst3); true otherwise, also
    // when a limit kept it from being listed.
    bool search(const QByteArray &folder, int depth, bool unique);

    // -1 when no collector has that extension.
    int findCollector(const QByteArray &extension, bool isExtension = true) const;
    // -1 for an index out of range.
    int fileCount(int index) const;
    bool file(int index, int position, QByteArray &path) const;

    bool mayDescend(const QByteArray &path, int depth) const;

private:
    void visitEntry(const platform::DirectoryEntry &entry, const QByteArray &folder, int depth, bool unique);
    void addFile(const QByteArray &path, bool unique);
    int collectedCount() const;

    QList<FileCollector> m_collectors;
    QList<QByteArray> m_excludedFolders; // without trailing separator
};
