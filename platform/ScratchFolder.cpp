#include "platform/ScratchFolder.h"

#include "platform/FileReplacement.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int CreateAttempts = 16;

int openFolder(int parent, const char *name)
{
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes everything in the folder open at fd, through that handle and the
// handles of the folders inside, so that no link is followed on the way.
bool removeEntries(int folder)
{
    const int listing = ::dup(folder);
    DIR *entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return false;
    }
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(entries);

    bool removed = true;
    for (const QByteArray &name : std::as_const(names)) {
        if (::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT)
            continue;
        // Only a folder refuses that; a link to one goes above as a link.
        const int inner = errno == EISDIR ? openFolder(folder, name.constData()) : -1;
        if (inner < 0) {
            removed = false;
            continue;
        }
        const bool emptied = removeEntries(inner);
        ::close(inner);
        if (!emptied || ::unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0)
            removed = false;
    }
    return removed;
}

} // namespace

ScratchFolder::ScratchFolder(const QString &folder, const QString &fileName)
{
    // Held for the making and the removal, which then name it no more.
    m_parent = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_parent < 0)
        return;
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const QByteArray name = FileReplacement::temporaryNameFor(QFile::encodeName(fileName));
        // A name that is taken, by anything, is another's.
        if (::mkdirat(m_parent, name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        m_name = name;
        m_folder = openFolder(m_parent, name.constData());
        // Exactly the user's alone, whatever the umask took away.
        if (m_folder < 0 || ::fchmod(m_folder, 0700) != 0) {
            if (m_folder >= 0)
                ::close(m_folder);
            m_folder = -1;
            ::unlinkat(m_parent, name.constData(), AT_REMOVEDIR);
            return;
        }
        m_path = QFileInfo(folder).absoluteFilePath() + u'/' + QFile::decodeName(name);
        return;
    }
}

ScratchFolder::~ScratchFolder()
{
    if (m_folder >= 0) {
        removeEntries(m_folder);
        ::close(m_folder);
        ::unlinkat(m_parent, m_name.constData(), AT_REMOVEDIR);
    }
    if (m_parent >= 0)
        ::close(m_parent);
}

bool ScratchFolder::removeWhole(const QString &path)
{
    const QFileInfo info(path);
    const int parent = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    const QByteArray name = QFile::encodeName(info.fileName());
    const int folder = openFolder(parent, name.constData());
    const bool removed = folder >= 0 && removeEntries(folder) && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
    if (folder >= 0)
        ::close(folder);
    ::close(parent);
    return removed;
}

} // namespace platform
