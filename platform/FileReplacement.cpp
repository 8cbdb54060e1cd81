#include "platform/FileReplacement.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads what a call of the listxattr or getxattr kind gives whole: asked
// with no room first for its size, again when it grew meanwhile. False when
// the system refuses.
template<typename Call>
bool readWhole(QByteArray &out, const Call &call)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(size);
        if (size == 0)
            return true;
        const ssize_t read = call(out.data(), size_t(out.size()));
        if (read >= 0) {
            out.resize(read);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

} // namespace

FileReplacement::FileReplacement(const QString &path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    m_target = canonical.isEmpty() ? file.absoluteFilePath() : canonical;
    struct stat status = {};
    if (::stat(QFile::encodeName(m_target).constData(), &status) != 0) {
        // Links that lead round in a loop end nowhere a save could write.
        if (errno == ELOOP)
            m_refusal = Refusal::NotRegularFile;
        return;
    }
    m_exists = true;
    m_mode = status.st_mode;
    m_owner = status.st_uid;
    m_group = status.st_gid;
    if (!S_ISREG(m_mode))
        m_refusal = Refusal::NotRegularFile;
    else if (!(m_mode & S_IWUSR))
        m_refusal = Refusal::ReadOnly;
    // Only root may give a file to another owner: the new file of anyone
    // else's save is theirs. Which group it gets, the folder and the mount
    // decide; giveAttributesTo finds out.
    else if (::geteuid() != 0 && m_owner != ::geteuid())
        m_refusal = Refusal::OtherOwner;
}

bool FileReplacement::giveAttributesTo(int fd)
{
    if (m_refusal != Refusal::None)
        return false;
    if (!m_exists)
        return true;
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        m_refusal = Refusal::AttributesNotKept;
        return false;
    }
    // The owner first: a change of owner clears the set-user and set-group
    // bits, which the mode then puts back. A group is refused only when a
    // change is needed and the system refuses it: a folder or a mount may
    // well give the saver's new file the old one's group.
    if ((status.st_uid != m_owner || status.st_gid != m_group) && ::fchown(fd, m_owner, m_group) != 0)
        m_refusal = Refusal::OtherOwner;
    // With an access list, the group bits of the mode are the list's mask:
    // the list given after them sets them again, to the same bits.
    else if (::fchmod(fd, m_mode & 07777) != 0 || !giveExtendedAttributesTo(fd))
        m_refusal = Refusal::AttributesNotKept;
    return m_refusal == Refusal::None;
}

bool FileReplacement::giveExtendedAttributesTo(int fd) const
{
    const QByteArray path = QFile::encodeName(m_target);
    QByteArray names;
    if (!readWhole(names, [&](char *buffer, size_t size) { return ::listxattr(path.constData(), buffer, size); }))
        return errno == ENOTSUP; // a file system without them has none to keep
    // The names stand one after another, each ended by a zero.
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value;
        const bool read = readWhole(value, [&](char *buffer, size_t size) {
            return ::getxattr(path.constData(), name.constData(), buffer, size);
        });
        if (!read || ::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return false;
    }
    return true;
}

} // namespace platform
