#pragma once

#include <QDateTime>
#include <QString>

// Saves write a temporary file first and give it the final name only when
// everything was written; a save cut short (a crash, a kill, a power cut)
// leaves the temporary behind, and the bank files', the database's and the
// settings' are full copies. A temporary lies beside the file it was to
// replace: through a link, beside the file the link leads to. At start the
// editor removes those of its own: files (and the folder a settings save
// makes) named exactly as a save names its temporaries and last changed
// before this start, so that nothing another program keeps there and
// nothing of a save under way is touched.
class LeftoverTemporaries
{
public:
    // The bank files' (UserBankFiles::isBankFileName) and the database's, in
    // the data folder, and beside the files that those of them which are
    // links lead to. Returns the number of files removed.
    static int remove(const QString &dataFolder, const QDateTime &startedAt);
    // The settings file's, beside it (or the file it leads to): the
    // temporaries, the folder of its own a save makes its text in (a real
    // folder of the same name form, removed with what is in it), and the
    // lock of its saves once its holder has died: when the lock's own rule
    // finds it stale, whatever its age, or when it names no holder, is from
    // before the start and no process holds it. Returns the number of files
    // and folders removed.
    static int removeBesideSettings(const QString &settingsFile, const QDateTime &startedAt);
};
