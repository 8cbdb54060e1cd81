#pragma once

// A file's mode bits, owner and group, as the tests of saves that must keep
// them read and set them.

#include <QFile>
#include <QString>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

struct FileAttributes
{
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;

    bool operator==(const FileAttributes &other) const
    {
        return mode == other.mode && owner == other.owner && group == other.group;
    }

    // What the file a path names (through links) has; all zero when there is none.
    static FileAttributes of(const QString &path)
    {
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return {};
        return {mode_t(status.st_mode & 07777), status.st_uid, status.st_gid};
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
    return out << std::oct << attributes.mode << std::dec << " " << attributes.owner << ":" << attributes.group;
}
