#pragma once

#include <QString>

#include <sys/types.h>

namespace platform {

// A save that puts a new file in the place of an old one, by a rename over
// it, would get past what the user set on the old file: a rename needs
// only the folder's permission, so the old file's mode would not stop it,
// and the new file would get the mode, owner and access list of a new file.
// This keeps those for the save: looked at once before the save, the old
// file decides whether it may be replaced, and its attributes are given to
// the new file before the rename.
class FileReplacement
{
public:
    enum class Refusal {
        None,
        // The owner has no write bit: the user made the file read-only, and
        // it stays so whoever runs the save, root included.
        ReadOnly,
        // A FIFO, a device, a folder or a link that leads nowhere but round:
        // only a regular file is replaced by a save.
        NotRegularFile,
        // The file is another user's, which only root may give a new file,
        // or the system refused to give the new file the old one's group
        // (one the saver is not in).
        OtherOwner,
        // The system refused the old mode bits or one of the old extended
        // attributes (the access list among them) for the new file.
        AttributesNotKept,
    };

    // The file at path as it is now, reached through links; nothing there
    // (or nothing that can be looked at) is a new file.
    explicit FileReplacement(const QString &path);

    // The file a save replaces: where the path's links lead, or the path.
    const QString &target() const { return m_target; }
    // Why the replacement is refused: known before the save for a read-only
    // file, one that is no regular file or another user's, and once
    // giveAttributesTo has run, for what the system refused there.
    Refusal refusal() const { return m_refusal; }

    // Gives the new file, open at fd, the old one's owner and group where
    // they differ, its mode bits, then its extended attributes. True at once
    // for a new file; false, with the refusal recorded, when the system
    // refuses any of them.
    bool giveAttributesTo(int fd);

private:
    bool giveExtendedAttributesTo(int fd) const;

    QString m_target;
    bool m_exists = false;
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    Refusal m_refusal = Refusal::None;
};

} // namespace platform
