#pragma once

#include <QSettings>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace platform {

// The user's settings of an organization and application, where QSettings
// keeps them in the given format (INI or native; both are files here), used
// only when that is safe: a regular
// file, reached directly or through links, of a size settings can have, or
// no file yet. Anything else there (a FIFO would block the first read for
// good; a link to a device would be replaced by the first save) is left
// alone, and the settings live in memory only for this run.
//
// A save needs only the folder of the file it replaces: it makes its new
// text in a folder of its own there (ScratchFolder), not in the system's
// temporary folder, so TMPDIR plays no part.
class SettingsFile
{
public:
    enum class State {
        Usable,
        NotRegularFile, // a FIFO, a device, a folder, a dangling link, or unreachable
        TooLarge,
    };

    // A few short names, numbers and paths: a file or a value far larger
    // than they can fill was not written by the editor.
    static constexpr qint64 MaxFileSize = 1024 * 1024;
    static constexpr qsizetype MaxValueLength = 64 * 1024;

    SettingsFile(const QString &organization, const QString &application,
                 QSettings::Format format = QSettings::NativeFormat);
    ~SettingsFile();
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    State state() const { return m_state; }
    QString fileName() const { return m_fileName; }

    // The stored value; invalid, as for a missing key, when it holds more
    // text than MaxValueLength characters.
    QVariant value(const QString &key) const;
    // Stores a value that differs from the stored one: writing equal values
    // would have every start rewrite the whole file, and could push a file
    // at MaxFileSize past it. A missing key reads as an empty text or list,
    // so storing one of those where nothing is stored changes nothing either.
    void setValue(const QString &key, const QVariant &value);
    bool contains(const QString &key) const;
    void remove(const QString &key);
    // Writes out what was stored since the last save, over what the file
    // holds now. The file is replaced whole or left as it was, through
    // FileReplacement: the new file is written beside the file (through a
    // link, the file it leads to), read back, given the old one's mode,
    // owner and extended attributes, synced and only then renamed over it.
    // False when that fails (a full disk, a folder that cannot be written, a
    // file that is or would grow past MaxFileSize) or is refused (a file its
    // owner made read-only, another user's file, one whose owner, group or
    // attributes the new file could not be given, a file that is no regular
    // file any more, or a name that no longer leads to the file looked at);
    // the changes stay for the next save. True, writing nothing, when
    // nothing changed, and when state() is not Usable: what was found at
    // the start (a FIFO, a device, a folder, a dangling link, a file past
    // MaxFileSize) is left alone, as state() tells, and the settings live in
    // memory only.
    bool sync();
    // Ends the saves of this object: from now on nothing is written, by
    // sync (false while anything is unsaved) or by the destructor, and what
    // stays unsaved is lost. For a last save after which another program may
    // be the one that saves the file.
    void close() { m_closed = true; }

    // The steps of a save, each told once it is done; tests stop a save
    // there as a kill or a power cut would. Staged: the new file is made
    // beside the old one, empty; Written: the new text is in it; Checked:
    // it was read back whole; Synced: it is on the disk, closed; Replaced:
    // it has the old one's name. The save's own folder is there throughout,
    // and goes once the save returns.
    enum class SaveStep { Staged, Written, Checked, Synced, Replaced };
    void setSaveStepHook(std::function<void(SaveStep)> hook) { m_saveStepHook = std::move(hook); }

    // The lock a save holds beside the settings file: the one QSettings
    // takes for its own saves of it.
    static QString lockPathFor(const QString &settingsFile) { return settingsFile + QStringLiteral(".lock"); }

    // Where QSettings keeps these settings, and what lies there.
    static QString pathFor(const QString &organization, const QString &application, QSettings::Format format);
    static State stateOf(const QString &path);

private:
    QVariant storedValue(const QString &key) const;
    bool save();
    void reach(SaveStep step) const;

    QString m_fileName;
    QSettings::Format m_format;
    State m_state = State::Usable;
    // What the file held when last read; never changed here, since
    // QSettings' own save takes a write cut short by a full disk for a
    // whole one, and puts the cut file in place of the old.
    std::unique_ptr<QSettings> m_settings;
    // Every value stored through this object (an invalid one: removed),
    // read before the file's, and written over the file at each save.
    QMap<QString, QVariant> m_stored;
    bool m_unsaved = false;
    bool m_closed = false;
    std::function<void(SaveStep)> m_saveStepHook;
};

} // namespace platform
