#pragma once

#include <QString>

#include <sys/types.h>

namespace platform {

// A save that puts a new file in the place of an old one, by a rename over
// it, would get past what the user set on the old file: a rename needs
// only the folder's permission, so the old file's mode would not stop it,
// and the new file would get the mode and owner of a new file. This keeps
// those for the save: looked at once before the save, the old file's
// attributes decide whether it may be replaced and are given to the new file.
class FileReplacement
{
public:
    enum class Refusal {
        None,
        // The owner has no write bit: the user made the file read-only, and
        // it stays so whoever runs the save, root included.
        ReadOnly,
        // The new file could not be given the old one's owner and group:
        // only root may give a file away, and a user only to a group of
        // their own.
        OtherOwner,
    };

    // The file at path as it is now, reached through links; nothing there
    // (or nothing that can be looked at) is a new file.
    explicit FileReplacement(const QString &path);

    // The file a save replaces: where the path's links lead, or the path.
    const QString &target() const { return m_target; }
    Refusal refusal() const;

    // Gives the new file, open at fd, the old one's owner and group where
    // they differ, then exactly its mode bits. True at once for a new file;
    // false when the system refuses either.
    bool giveAttributesTo(int fd) const;

private:
    QString m_target;
    bool m_exists = false;
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
};

} // namespace platform
