#pragma once

#include "platform/FileOperations.h"
#include "platform/RegularFile.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <sys/types.h>

class QFile;

namespace platform {

// Every save that puts a new file in the place of an old one goes through
// here: the bank files and exports, the settings and the VSTi database.
//
// A rename over a file needs only the folder's permission, so it would get
// past what the user set on the old file, and a save that names its file
// again after looking at it may replace another file than the one it
// looked at (another user can swap in a link meanwhile). So every step works
// on open handles: the old file is opened once (the system following the
// links on the way, with its own protections), and its folder is held open;
// what may be replaced, and the owner, mode and extended attributes the new
// file gets, come from that open file; the new file is created in that
// folder, exclusive and following no link, and given those by its own
// handle; it takes the old file's name only while that name still leads to
// the file looked at. Once renamed, the save is done.
class FileReplacement
{
public:
    enum class Refusal {
        None,
        // The owner has no write bit: the user made the file read-only, and
        // it stays so whoever runs the save, root included.
        ReadOnly,
        // A FIFO, a device, a folder, a link that leads nowhere or round in
        // a loop: only a regular file, or a link to one, is replaced.
        NotRegularFile,
        // The file is another user's, which only root may give a new file,
        // or the system refused to give the new file the old one's group
        // (one the saver is not in).
        OtherOwner,
        // The system refused the old mode bits or one of the old extended
        // attributes (the access list among them), or to read them.
        AttributesNotKept,
        // The name no longer leads to the file looked at (or, for a new
        // file, a file has taken the name): both are left as they are.
        NameChanged,
    };

    // Where the steps stand; tests stop or meddle there.
    enum class Step { Created, Synced, Replaced };

    // Looks at the file at path. Where there is none yet, a new file is
    // made, with newFileMode less the umask.
    explicit FileReplacement(const QString &path, mode_t newFileMode = 0666,
                             FileOperations &operations = FileOperations::system());
    ~FileReplacement(); // a new file not put in place is removed
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Why the replacement is refused: known at the look for what the old
    // file is, and once commit has run for what the system refused there.
    // None after a failure of the system (a full disk, a folder that cannot
    // be written).
    Refusal refusal() const { return m_refusal; }
    // Whether the look found a file to replace, or the folder of a new one.
    bool replacesFile() const { return m_found == Found::File; }
    bool makesNewFile() const { return m_found == Found::NewFile; }

    // Opens the file looked at, for reading what the save carries over: by
    // its handle, never by the path again; Missing where there is none.
    FileOpen openOld(QFile &file) const;

    // Creates the new file, empty; again, it throws away what was written
    // and starts afresh. False when refused, or when the system refuses.
    bool create();
    // Writes all of it to the new file; false, for good, when the system
    // takes less.
    bool write(const char *data, qsizetype size);
    bool write(const QByteArray &data) { return write(data.constData(), data.size()); }
    // Whether the new file holds exactly these bytes, read back through its handle.
    bool holds(const QByteArray &data) const;
    // Gives the new file the old one's owner, extended attributes and mode,
    // syncs and closes it, and renames it over the old one. True once the
    // rename is done; the folder is synced after, where it can be opened.
    bool commit();

    void setStepHook(std::function<void(Step)> hook) { m_stepHook = std::move(hook); }

    // The file a save of path replaces, as found by the path now: through
    // links, the file they lead to; the path itself where nothing is there
    // yet. What a save makes on its way, and leaves when cut short, lies
    // beside it.
    static QFileInfo replacedFile(const QString &path);
    // A new name of the form create() gives the new file of a save of
    // targetName (both without folder): targetName, a dot, six random
    // letters or digits, ".tmp". What else a save makes beside its file is
    // named so too.
    static QByteArray temporaryNameFor(const QByteArray &targetName);
    // Whether a file name is one of that form for targetName: what a save
    // cut short leaves.
    static bool isTemporaryName(const QString &fileName, const QString &targetName);
    // The name of the file a temporary stands for; empty for any other name.
    static QString targetOfTemporary(const QString &fileName);

private:
    // Which file a name leads to in the folder, the name's own entry (a link
    // is itself); none where nothing is there.
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool isNone() const { return device == 0 && inode == 0; }
        bool operator==(const Identity &other) const { return device == other.device && inode == other.inode; }
        bool operator!=(const Identity &other) const { return !(*this == other); }
    };

    void look(const QString &path);
    bool holdFolderOf();
    bool holdFolder(const QByteArray &path);
    bool readExtendedAttributes();
    Identity identify(const char *name) const;
    Identity holdWhatIsAt(const char *name, QList<int> &held) const;
    bool isLookedAt(const char *name) const { return identify(name) == m_lookedAt; }
    bool giveAttributes();
    bool putInPlace();
    void giveNameBack();
    void removeTemporaryIfItHolds(const Identity &file);
    void discard();
    void reach(Step step) const;

    FileOperations &m_operations;
    mode_t m_newFileMode;
    int m_folder = -1;      // the folder the file is (or will be) in
    bool m_folderSyncable = false;
    QByteArray m_name;      // its name there
    QByteArray m_temporary; // the new file's name there
    int m_old = -1;         // the file looked at, held (opened for no access)
    int m_new = -1;
    bool m_failed = false;  // a write fell short: the new file is not whole
    // What the look found that a save may go on with: a file to replace, or
    // the folder of a new one; nothing when it was refused or failed.
    enum class Found { Nothing, File, NewFile };
    Found m_found = Found::Nothing;
    // The new file, known by its own handle: held open to the end, so that
    // no file made meanwhile gets its inode number.
    Identity m_made;
    int m_madeHeld = -1;
    // The file looked at.
    Identity m_lookedAt;
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    QList<QPair<QByteArray, QByteArray>> m_extended;
    Refusal m_refusal = Refusal::None;
    std::function<void(Step)> m_stepHook;
};

} // namespace platform
