#include "platform/FileReplacement.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

bool isMemberOf(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    if (!groups.empty())
        groups.resize(static_cast<size_t>(std::max(::getgroups(count, groups.data()), 0)));
    return std::find(groups.cbegin(), groups.cend(), group) != groups.cend();
}

} // namespace

FileReplacement::FileReplacement(const QString &path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    m_target = canonical.isEmpty() ? file.absoluteFilePath() : canonical;
    struct stat status = {};
    if (::stat(QFile::encodeName(m_target).constData(), &status) != 0)
        return;
    m_exists = true;
    m_mode = status.st_mode;
    m_owner = status.st_uid;
    m_group = status.st_gid;
}

FileReplacement::Refusal FileReplacement::refusal() const
{
    if (!m_exists)
        return Refusal::None;
    if (!(m_mode & S_IWUSR))
        return Refusal::ReadOnly;
    if (::geteuid() == 0)
        return Refusal::None;
    return m_owner == ::geteuid() && isMemberOf(m_group) ? Refusal::None : Refusal::OtherOwner;
}

bool FileReplacement::giveAttributesTo(int fd) const
{
    if (!m_exists)
        return true;
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return false;
    // The owner first: a change of owner clears the set-user and set-group
    // bits, which the mode then puts back.
    if ((status.st_uid != m_owner || status.st_gid != m_group) && ::fchown(fd, m_owner, m_group) != 0)
        return false;
    return ::fchmod(fd, m_mode & 07777) == 0;
}

} // namespace platform
