#include "platform/FileReplacement.h"

#include "platform/RememberedExpression.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio> // RENAME_EXCHANGE, RENAME_NOREPLACE
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int CreateAttempts = 16;
// Rounds of giving a name back while another program keeps changing it.
constexpr int GiveBackAttempts = 16;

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

// The names of a list of extended attributes, each ended by a zero.
QList<QByteArray> attributeNames(const QByteArray &list)
{
    QList<QByteArray> names = list.split('\0');
    names.removeAll(QByteArray());
    return names;
}

// The name under which the system reaches the file open at fd itself, with
// no path to look up again: an opened-by-path handle has no calls of its own
// for extended attributes.
QByteArray handlePath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

} // namespace

FileReplacement::FileReplacement(const QString &path, mode_t newFileMode, FileOperations &operations)
    : m_operations(operations), m_newFileMode(newFileMode)
{
    look(path);
}

FileReplacement::~FileReplacement()
{
    discard();
    if (m_old >= 0)
        ::close(m_old);
    if (m_folder >= 0)
        ::close(m_folder);
}

void FileReplacement::look(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.fileName().isEmpty())
        return;
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    // Opened once, for nothing but to know it: the system follows the links
    // (so its protection of links in shared folders holds), and neither a
    // FIFO nor a device notices.
    m_old = ::open(name.constData(), O_PATH | O_CLOEXEC);
    if (m_old < 0) {
        if (errno == ELOOP) {
            m_refusal = Refusal::NotRegularFile;
            return;
        }
        if (errno != ENOENT || !holdFolder(QFile::encodeName(info.absolutePath())))
            return;
        // Nothing there, or a link that leads nowhere: its target would be
        // made wherever the link points.
        m_name = QFile::encodeName(info.fileName());
        struct stat status = {};
        if (::fstatat(m_folder, m_name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            m_refusal = S_ISLNK(status.st_mode) ? Refusal::NotRegularFile : Refusal::NameChanged;
        else
            m_found = errno == ENOENT ? Found::NewFile : Found::Nothing;
        return;
    }
    struct stat status = {};
    if (::fstat(m_old, &status) != 0)
        return;
    m_lookedAt = {status.st_dev, status.st_ino};
    m_mode = status.st_mode;
    m_owner = status.st_uid;
    m_group = status.st_gid;
    if (!S_ISREG(m_mode))
        m_refusal = Refusal::NotRegularFile;
    else if (!(m_mode & S_IWUSR))
        m_refusal = Refusal::ReadOnly;
    // Only root may give a file to another owner: the new file of anyone
    // else's save is theirs. Which group it gets, the folder and the mount
    // decide; commit finds out.
    else if (::geteuid() != 0 && m_owner != ::geteuid())
        m_refusal = Refusal::OtherOwner;
    else if (!readExtendedAttributes())
        m_refusal = Refusal::AttributesNotKept;
    else
        m_found = holdFolderOf() ? Found::File : Found::Nothing;
}

bool FileReplacement::holdFolderOf()
{
    // Where the file really is, through any links: its own handle says.
    QByteArray where(PATH_MAX + 1, Qt::Uninitialized);
    const ssize_t length = ::readlink(handlePath(m_old).constData(), where.data(), size_t(where.size()));
    if (length <= 0 || length >= where.size())
        return false;
    where.truncate(length);
    const qsizetype slash = where.lastIndexOf('/');
    if (slash < 0 || !holdFolder(slash == 0 ? QByteArray("/") : where.left(slash)))
        return false;
    m_name = where.mid(slash + 1);
    // The folder opened by that path holds the file under that name, or the
    // file moved meanwhile.
    if (!isLookedAt(m_name.constData())) {
        m_refusal = Refusal::NameChanged;
        return false;
    }
    return true;
}

bool FileReplacement::holdFolder(const QByteArray &path)
{
    // Opened for reading where it can be, so that its entries can be synced;
    // a folder the user may write but not read (a drop box) only to be used.
    m_folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_folderSyncable = m_folder >= 0;
    if (m_folder < 0)
        m_folder = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return m_folder >= 0;
}

FileReplacement::Identity FileReplacement::holdWhatIsAt(const char *name, QList<int> &held) const
{
    // Opened (for no access, a link as itself) and known by that handle, and
    // held: while it is, no file made meanwhile gets its inode number.
    const int fd = ::openat(m_folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return {};
    }
    held.append(fd);
    return {status.st_dev, status.st_ino};
}

FileReplacement::Identity FileReplacement::identify(const char *name) const
{
    struct stat status = {};
    if (::fstatat(m_folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return {status.st_dev, status.st_ino};
}

bool FileReplacement::readExtendedAttributes()
{
    const QByteArray path = handlePath(m_old);
    QByteArray names;
    if (!readWhole(names, [&](char *buffer, size_t size) { return ::listxattr(path.constData(), buffer, size); }))
        return errno == ENOTSUP; // a file system without them has none to keep
    for (const QByteArray &name : attributeNames(names)) {
        QByteArray value;
        // One of the user's own is read only with the file: unread, it would be lost.
        if (!readWhole(value, [&](char *buffer, size_t size) {
                return ::getxattr(path.constData(), name.constData(), buffer, size);
            }))
            return false;
        m_extended.append({name, value});
    }
    return true;
}

FileOpen FileReplacement::openOld(QFile &file) const
{
    if (m_found != Found::File)
        return m_found == Found::NewFile ? FileOpen::Missing : FileOpen::Failed;
    // Only a regular file was looked at: the flag is there for the rule.
    const int fd = m_operations.open(handlePath(m_old).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        return FileOpen::Failed;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileOpen::Failed;
    }
    return FileOpen::Opened;
}

bool FileReplacement::create()
{
    discard();
    if (m_found == Found::Nothing || m_refusal != Refusal::None)
        return false;
    // Readable by the owner alone until it has the old file's mode; a new
    // file has nothing to keep.
    const mode_t mode = m_found == Found::File ? 0600 : m_newFileMode;
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const QByteArray name = temporaryNameFor(m_name);
        const int fd = m_operations.openat(m_folder, name.constData(),
                                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            struct stat status = {};
            const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (held < 0 || ::fstat(fd, &status) != 0) {
                if (held >= 0)
                    ::close(held);
                ::close(fd);
                ::unlinkat(m_folder, name.constData(), 0);
                return false;
            }
            m_new = fd;
            m_madeHeld = held;
            m_made = {status.st_dev, status.st_ino};
            m_temporary = name;
            m_failed = false;
            reach(Step::Created);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool FileReplacement::write(const char *data, qsizetype size)
{
    while (!m_failed && m_new >= 0 && size > 0) {
        const ssize_t written = m_operations.write(m_new, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would loop forever; a full disk ends here too.
        if (written <= 0)
            m_failed = true;
        else {
            data += written;
            size -= written;
        }
    }
    return !m_failed && m_new >= 0;
}

bool FileReplacement::holds(const QByteArray &data) const
{
    struct stat status = {};
    if (m_new < 0 || ::fstat(m_new, &status) != 0 || status.st_size != data.size())
        return false;
    QByteArray read(data.size(), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < read.size()) {
        const ssize_t got = ::pread(m_new, read.data() + done, size_t(read.size() - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return read == data;
}

bool FileReplacement::commit()
{
    if (m_new < 0 || m_failed || (m_found == Found::File && !giveAttributes()))
        return false;
    const bool synced = m_operations.fsync(m_new) == 0;
    // Closed before the rename, where a file system tells of a write it
    // could not do.
    const bool closed = m_operations.close(m_new) == 0;
    m_new = -1;
    if (!synced || !closed)
        return false;
    reach(Step::Synced);
    if (!putInPlace())
        return false;
    m_temporary.clear();
    reach(Step::Replaced);
    // Renamed, the file is saved: the folder's sync adds only its name's
    // safety in a power cut.
    if (m_folderSyncable)
        ::fsync(m_folder);
    return true;
}

bool FileReplacement::giveAttributes()
{
    struct stat status = {};
    if (::fstat(m_new, &status) != 0)
        return false;
    // The owner first: a change of owner clears the set-user and set-group
    // bits and a file capability, which come back below. A group is refused
    // only when a change is needed and the system refuses it: a folder or a
    // mount may well give the saver's new file the old one's group.
    if ((status.st_uid != m_owner || status.st_gid != m_group) && ::fchown(m_new, m_owner, m_group) != 0) {
        m_refusal = Refusal::OtherOwner;
        return false;
    }
    // Exactly the old file's attributes: what the folder gave the new one
    // (a default access list) and the old one lacks goes.
    QByteArray given;
    if (!readWhole(given, [&](char *buffer, size_t size) { return ::flistxattr(m_new, buffer, size); })
        && errno != ENOTSUP) {
        m_refusal = Refusal::AttributesNotKept;
        return false;
    }
    for (const QByteArray &name : attributeNames(given)) {
        const bool kept = std::any_of(m_extended.cbegin(), m_extended.cend(),
                                      [&](const QPair<QByteArray, QByteArray> &old) { return old.first == name; });
        if (!kept && ::fremovexattr(m_new, name.constData()) != 0) {
            m_refusal = Refusal::AttributesNotKept;
            return false;
        }
    }
    for (const auto &[name, value] : std::as_const(m_extended)) {
        if (::fsetxattr(m_new, name.constData(), value.constData(), size_t(value.size()), 0) != 0) {
            m_refusal = Refusal::AttributesNotKept;
            return false;
        }
    }
    // Last: with an access list the group bits are its mask, which the
    // list set to the same bits already.
    if (::fchmod(m_new, m_mode & 07777) != 0) {
        m_refusal = Refusal::AttributesNotKept;
        return false;
    }
    return true;
}

bool FileReplacement::putInPlace()
{
    const char *temporary = m_temporary.constData();
    const char *name = m_name.constData();
    if (m_found == Found::NewFile) {
        // A new file takes a name nothing holds, checked and done in one step.
        if (m_operations.renameat2(m_folder, temporary, name, RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            m_refusal = Refusal::NameChanged;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system that cannot do that in one step: a hard link refuses
        // a taken name too; the temporary name then goes.
        if (::linkat(m_folder, temporary, m_folder, name, 0) != 0) {
            if (errno == EEXIST)
                m_refusal = Refusal::NameChanged;
            return false;
        }
        ::unlinkat(m_folder, temporary, 0);
        return true;
    }
    // The two names swap their files in one step; the swap is kept only if
    // what the name held was the file looked at, else the name is given back.
    if (m_operations.renameat2(m_folder, temporary, name, RENAME_EXCHANGE) == 0) {
        if (isLookedAt(temporary)) {
            ::unlinkat(m_folder, temporary, 0);
            return true;
        }
        m_refusal = Refusal::NameChanged;
        giveNameBack();
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot swap: the name is checked just before the rename.
    if (!isLookedAt(name)) {
        m_refusal = Refusal::NameChanged;
        return false;
    }
    return m_operations.renameat2(m_folder, temporary, name, 0) == 0;
}

void FileReplacement::giveNameBack()
{
    // The swap took a file of another program's from the name, one it put
    // there after the look, and put the new file there. That program may go
    // on meanwhile: put a newer file under the name, remove the name, move
    // its file away. Its files follow one another under the name, each
    // replacing the one before: a file first seen now is newer than every
    // file seen before, and of two seen together, the one under the name is
    // the newer. The newest goes back under the name; the temporary name is
    // then left holding the new file, which goes, or a file of that program's
    // that a newer one of its own replaced, which goes too, as that rename
    // would have removed it had this save not stood in between. Nothing of
    // the program's stays under the temporary name.
    const char *temporary = m_temporary.constData();
    const char *name = m_name.constData();
    // Every file seen is held until the end: a file the other program
    // replaced frees its inode number, which its next file may get.
    QList<int> held;
    const auto releaseHeld = qScopeGuard([&held] {
        for (const int fd : std::as_const(held))
            ::close(fd);
    });
    QList<Identity> seen{m_made};
    Identity newest;
    const auto firstSeen = [&](const Identity &file) {
        if (file.isNone() || seen.contains(file))
            return;
        seen.append(file);
        newest = file;
    };
    for (int attempt = 0; attempt < GiveBackAttempts; ++attempt) {
        const Identity atTemporary = holdWhatIsAt(temporary, held);
        firstSeen(atTemporary);
        const Identity atName = holdWhatIsAt(name, held);
        firstSeen(atName);
        if (!atName.isNone() && atName == newest) {
            removeTemporaryIfItHolds(atTemporary);
            return;
        }
        if (atTemporary.isNone() || atTemporary != newest) {
            // The newest is under neither name: the program moved it away.
            // Only the new file may go; anything else stays where it is.
            removeTemporaryIfItHolds(m_made);
            return;
        }
        // The newest is under the temporary name: back to the name with it,
        // onto a name nothing holds, or in a swap with what holds it.
        if (atName.isNone()) {
            if (m_operations.renameat2(m_folder, temporary, name, RENAME_NOREPLACE) == 0) {
                m_temporary.clear();
                return;
            }
            if (errno != EEXIST)
                break;
        } else if (m_operations.renameat2(m_folder, temporary, name, RENAME_EXCHANGE) != 0 && errno != ENOENT) {
            break;
        }
    }
    // The system refused, or the names kept changing: the new file goes if
    // it is under the temporary name; anything else there stays.
    removeTemporaryIfItHolds(m_made);
}

void FileReplacement::removeTemporaryIfItHolds(const Identity &file)
{
    // Looked at just before it goes: whatever else another program put
    // under the name meanwhile stays.
    const Identity atTemporary = identify(m_temporary.constData());
    if (!file.isNone() && atTemporary == file)
        ::unlinkat(m_folder, m_temporary.constData(), 0);
    m_temporary.clear();
}

void FileReplacement::discard()
{
    if (m_new >= 0) {
        ::close(m_new);
        m_new = -1;
    }
    if (!m_temporary.isEmpty())
        removeTemporaryIfItHolds(m_made);
    if (m_madeHeld >= 0) {
        ::close(m_madeHeld);
        m_madeHeld = -1;
    }
}

void FileReplacement::reach(Step step) const
{
    if (m_stepHook)
        m_stepHook(step);
}

QFileInfo FileReplacement::replacedFile(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return QFileInfo(target.isEmpty() ? path : target);
}

QByteArray FileReplacement::temporaryNameFor(const QByteArray &targetName)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(6, Qt::Uninitialized);
    for (char &c : random)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return targetName + '.' + random + ".tmp";
}

bool FileReplacement::isTemporaryName(const QString &fileName, const QString &targetName)
{
    return !targetName.isEmpty() && targetOfTemporary(fileName) == targetName;
}

QString FileReplacement::targetOfTemporary(const QString &fileName)
{
    // The target's name, ".", the six letters or digits create() draws, ".tmp".
    const QRegularExpressionMatch match =
        rememberedExpression(QRegularExpression::anchoredPattern(QStringLiteral("(.+)\\.[A-Za-z0-9]{6}\\.tmp")))
            .match(fileName);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace platform
