#pragma once

#include <QDateTime>
#include <QString>

// Saves write a temporary file first and give it the final name only when
// everything was written; a save cut short (a crash, a kill, a power cut)
// leaves the temporary behind, and the database's is a full copy of it. At
// start the editor removes those of its own it finds in the data folder:
// files named exactly as a save names its temporaries and last changed
// before this start, so that nothing another program keeps there and nothing
// of a save under way is touched.
class LeftoverTemporaries
{
public:
    // Returns the number of files removed.
    static int remove(const QString &dataFolder, const QDateTime &startedAt);
};
