#include "vsti/NotSynthList.h"

#include "vsti/CFileSearch.h"
#include "vsti/CandidateSearch.h"
#include "vsti/PathText.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <unistd.h>

namespace {

// Name and extension of the path's last component; false when it cannot be split.
bool fileNameOf(const QByteArray &path, QByteArray &fileName)
{
    QByteArray name;
    QByteArray extension;
    if (!splitPath(path, nullptr, &name, &extension))
        return false;
    fileName = name + extension;
    return true;
}

} // namespace

NotSynthList::NotSynthList(const QByteArray &folder)
{
    if (folder.isEmpty())
        return;
    m_listPath = folder;
    if (!m_listPath.endsWith(NativeSeparator))
        m_listPath += NativeSeparator;
    m_listPath += "NotSynthList.txt";
}

void NotSynthList::setDatabaseFiles(const QList<QByteArray> &fileNames)
{
    m_databaseFiles = QSet<QByteArray>(fileNames.cbegin(), fileNames.cend());
}

bool NotSynthList::isInDatabase(const QByteArray &path) const
{
    QByteArray fileName;
    if (path.isEmpty() || !fileNameOf(path, fileName))
        return true;
    return m_databaseFiles.contains(fileName);
}

bool NotSynthList::contains(const QByteArray &path) const
{
    QByteArray key;
    if (!fileNameOf(path, key))
        return true;
    return listedNames().contains(key);
}

const QSet<QByteArray> &NotSynthList::listedNames() const
{
    if (m_listRead || m_listPath.isEmpty())
        return m_listed;
    m_listRead = true;
    QFile file(QFile::decodeName(m_listPath));
    if (platform::openRegularFile(file) != platform::FileOpen::Opened)
        return m_listed;
    // A line longer than any file name is no name; past the list's size cap
    // nothing more is read, and those plug-ins are simply scanned again.
    while (!file.atEnd() && file.pos() < MaxListSize) {
        QByteArray line = file.readLine(MaxNameLength + 3);
        if (line.isEmpty())
            break; // a read error
        bool ended = line.endsWith('\n') || file.atEnd();
        if (!ended) {
            while (!ended && file.pos() < MaxListSize) {
                const QByteArray rest = file.readLine(64 * 1024);
                if (rest.isEmpty())
                    break;
                ended = rest.endsWith('\n') || file.atEnd();
            }
            continue;
        }
        if (line.endsWith('\n'))
            line.chop(1);
        // A list copied from a system that ends lines in CR LF reads the same.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() <= MaxNameLength)
            m_listed.insert(line);
    }
    return m_listed;
}

bool NotSynthList::endsWithinLine() const
{
    QFile file(QFile::decodeName(m_listPath));
    if (platform::openRegularFile(file) != platform::FileOpen::Opened || file.size() == 0)
        return false;
    char last = '\n';
    return file.seek(file.size() - 1) && file.getChar(&last) && last != '\n';
}

bool NotSynthList::append(const QByteArray &path)
{
    if (m_listPath.isEmpty())
        return false;
    QByteArray name;
    QByteArray extension;
    if (!splitPath(path, nullptr, &name, &extension) || name.isEmpty())
        return false;
    const QByteArray fileName = name + extension;
    if (hasControlCharacter(fileName))
        return false;
    // Read the file first, so that the names in memory never miss what it held.
    listedNames();
    // An append cut short leaves a last line without its end; the new name
    // goes on a line of its own rather than onto that one.
    const QByteArray entry = (endsWithinLine() ? QByteArray("\n") : QByteArray()) + fileName + '\n';
    QFile file(QFile::decodeName(m_listPath));
    // Unbuffered: a write the disk refuses fails here, where it is seen,
    // not later when a buffer goes out and nobody looks.
    if (platform::openRegularFile(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text
                                            | QIODevice::Unbuffered)
        != platform::FileOpen::Opened)
        return false;
    const qint64 before = file.size();
    if (file.write(entry) != entry.size()) {
        // What part of the entry reached the file goes again, so that no
        // piece of a name stands in the list as a name of its own. Where
        // even that fails, the piece is a name no plug-in file has.
        const bool cutBack = ::ftruncate(file.handle(), before) == 0;
        Q_UNUSED(cutBack);
        return false;
    }
    m_listed.insert(fileName);
    return true;
}

void NotSynthList::filterCandidates(const CFileSearch &search, QList<QByteArray> &candidates,
                                    QSet<QByteArray> &candidateNames, bool vst2) const
{
    const int collector = search.findCollector(vst2 ? QByteArray("dll") : QByteArray("vst3"));
    if (collector < 0)
        return;
    const int count = search.fileCount(collector);
    for (int i = 0; i < count; ++i) {
        QByteArray path;
        if (search.file(collector, i, path) && !isInDatabase(path) && !contains(path))
            addCandidate(path, candidates, candidateNames);
    }
}
