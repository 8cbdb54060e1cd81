#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

class CFileSearch;

// The not-an-instrument list: "NotSynthList.txt", one plug-in file name per
// line, of files a scan found to hold no instrument, so later scans skip
// them. The file only grows. It is read once, when the first name is looked
// up, and kept in memory from then on; each append goes to the file at once
// (opened and closed for it, so nothing stays open between calls) and to
// the names in memory. Paths given here are 8-bit native paths.
class NotSynthList
{
public:
    // An empty folder leaves the list without a file: nothing is listed and
    // nothing can be appended.
    explicit NotSynthList(const QByteArray &folder);

    // A plug-in's file name is at most one path part; a list of every
    // plug-in a machine holds stays far below the size.
    static constexpr qint64 MaxNameLength = 255;
    static constexpr qint64 MaxListSize = 4 * 1024 * 1024;

    QByteArray listPath() const { return m_listPath; }

    // File names (with extension) of the plug-ins already in the database.
    void setDatabaseFiles(const QList<QByteArray> &fileNames);
    // Also true for a path that cannot be split, so that it is never a candidate.
    bool isInDatabase(const QByteArray &path) const;

    // Whether the path's file name is listed; a path that cannot be split
    // counts as listed.
    bool contains(const QByteArray &path) const;
    // False when the path cannot be split, its file name is empty or holds a
    // control character (it would break the line format), or the file cannot
    // be opened.
    bool append(const QByteArray &path);

    // Moves the files collected by the search (the "dll" collector for VST2,
    // "vst3" otherwise) that are neither in the database nor listed into the
    // candidate list.
    // candidateNames holds the names of the candidates already in the list.
    void filterCandidates(const CFileSearch &search, QList<QByteArray> &candidates,
                          QSet<QByteArray> &candidateNames, bool vst2) const;

private:
    const QSet<QByteArray> &listedNames() const;
    // Whether the list file's last line has no line end.
    bool endsWithinLine() const;

    QByteArray m_listPath;
    QSet<QByteArray> m_databaseFiles;
    mutable QSet<QByteArray> m_listed;
    mutable bool m_listRead = false;
};
