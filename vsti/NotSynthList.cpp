#include "vsti/NotSynthList.h"

#include "vsti/CFileSearch.h"
#include "vsti/CandidateSearch.h"
#include "vsti/PathText.h"

#include <QFile>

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
    m_databaseFiles = fileNames;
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
    if (m_listPath.isEmpty())
        return false;
    QFile file(QFile::decodeName(m_listPath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        // A list copied from a system that ends lines in CR LF reads the same.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == key)
            return true;
    }
    return false;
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
    QFile file(QFile::decodeName(m_listPath));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    return file.write(fileName + '\n') == fileName.size() + 1;
}

void NotSynthList::filterCandidates(const CFileSearch &search, QList<QByteArray> &candidates, bool vst2) const
{
    const int collector = search.findCollector(vst2 ? QByteArray("dll") : QByteArray("vst3"));
    if (collector < 0)
        return;
    const int count = search.fileCount(collector);
    for (int i = 0; i < count; ++i) {
        QByteArray path;
        if (search.file(collector, i, path) && !isInDatabase(path) && !contains(path))
            addCandidate(path, candidates);
    }
}
