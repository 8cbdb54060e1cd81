#pragma once

// A file's mode bits, owner, group and extended attributes (its access list
// among them), as the tests of saves that must keep them read and set them.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>

#include <ostream>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

struct FileAttributes
{
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    // Each attribute's name and value; an access list is system.posix_acl_access.
    QMap<QByteArray, QByteArray> extended = {};

    bool operator==(const FileAttributes &other) const
    {
        return mode == other.mode && owner == other.owner && group == other.group && extended == other.extended;
    }

    // What the file a path names (through links) has; all zero when there is none.
    static FileAttributes of(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat status = {};
        if (::stat(name.constData(), &status) != 0)
            return {};
        FileAttributes attributes{mode_t(status.st_mode & 07777), status.st_uid, status.st_gid, {}};
        char names[4096];
        const ssize_t size = ::listxattr(name.constData(), names, sizeof names);
        for (ssize_t at = 0; at < size; at += ssize_t(qstrlen(names + at)) + 1) {
            char value[4096];
            const ssize_t length = ::getxattr(name.constData(), names + at, value, sizeof value);
            attributes.extended.insert(names + at, length < 0 ? QByteArray("unreadable") : QByteArray(value, length));
        }
        return attributes;
    }

    // Adds an entry to the file's access list and an attribute of the
    // user's own, as a user does with setfacl and setfattr; false when the
    // system or its file system refuses.
    static bool addAccessEntry(const QString &path, const QString &entry)
    {
        QProcess setfacl;
        setfacl.start(QStringLiteral("setfacl"), {QStringLiteral("-m"), entry, path});
        return setfacl.waitForFinished() && setfacl.exitStatus() == QProcess::NormalExit && setfacl.exitCode() == 0
            && ::setxattr(QFile::encodeName(path).constData(), "user.note", "kept", 4, 0) == 0;
    }

    // Gives the folder a default access list with this entry, which the
    // system gives every file made in it; false when it refuses.
    static bool addFolderDefaultEntry(const QString &folder, const QString &entry)
    {
        QProcess setfacl;
        setfacl.start(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"), entry, folder});
        return setfacl.waitForFinished() && setfacl.exitStatus() == QProcess::NormalExit && setfacl.exitCode() == 0;
    }

    // Gives the file these; false when the system refuses (only root may
    // give a file away).
    bool applyTo(const QString &path) const
    {
        const QByteArray name = QFile::encodeName(path);
        return ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
    }
};

inline std::ostream &operator<<(std::ostream &out, const FileAttributes &attributes)
{
    out << std::oct << attributes.mode << std::dec << " " << attributes.owner << ":" << attributes.group;
    for (auto attribute = attributes.extended.cbegin(); attribute != attributes.extended.cend(); ++attribute)
        out << " " << attribute.key().constData() << "(" << attribute.value().size() << " bytes)";
    return out;
}
