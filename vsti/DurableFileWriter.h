#pragma once

#include "platform/FileReplacement.h"
#include "vsti/FileOperations.h"

#include <QByteArray>
#include <QString>

// Replaces a file as a whole: the text goes to a new file beside it, which
// takes the file's name only after every write, the flush and the sync to
// disk succeeded. Until then, and after any failure, the old file is left
// exactly as it was. The new file keeps what the user set on the old one
// (platform::FileReplacement): a read-only file, or no regular file, is not
// replaced, and through a link the file it leads to is. Writes are
// buffered; the first failure sticks and makes commit() fail.
class DurableFileWriter
{
public:
    explicit DurableFileWriter(const QString &file, FileOperations &operations = FileOperations::system());
    ~DurableFileWriter(); // without a successful commit, the new file is removed

    DurableFileWriter(const DurableFileWriter &) = delete;
    DurableFileWriter &operator=(const DurableFileWriter &) = delete;

    // False when the new file could not be created, or the file may not be replaced.
    bool open();
    bool hasFailed() const { return m_failed; }

    void write(const char *data, qsizetype size);
    void write(const QByteArray &data) { write(data.constData(), data.size()); }
    void write(char c) { write(&c, 1); }

    // Throws away what was written so far and starts the new file afresh.
    bool restart();

    // Flushes, syncs, closes and renames over the file; true when all of it
    // succeeded and the file now holds exactly what was written.
    bool commit();

    // Whether a file name is one the new file of a write to the target
    // (a file name without folder) is given: what a write cut short leaves.
    static bool isTemporaryName(const QString &fileName, const QString &targetName);

private:
    bool flush();
    bool writeAll(const char *data, qsizetype size);
    void discard();

    FileOperations &m_operations;
    platform::FileReplacement m_replacement;
    QByteArray m_target;
    QByteArray m_temporary;
    QByteArray m_buffer;
    int m_fd = -1;
    bool m_failed = false;
    bool m_committed = false;
};
