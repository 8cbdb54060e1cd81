#pragma once

#include "platform/FileOperations.h"
#include "platform/FileReplacement.h"

#include <QByteArray>
#include <QString>

class QFile;

// Replaces a file as a whole, through platform::FileReplacement: the text
// goes to a new file beside it, which takes the file's name only after every
// write and the sync to disk succeeded. Until then, and after any failure,
// the old file is left exactly as it was. The new file keeps what the user
// set on the old one: a read-only file, or no regular file, is not
// replaced, and through a link the file it leads to is. Writes are
// buffered; the first failure sticks and makes commit() fail.
class DurableFileWriter
{
public:
    explicit DurableFileWriter(const QString &file,
                               platform::FileOperations &operations = platform::FileOperations::system());

    DurableFileWriter(const DurableFileWriter &) = delete;
    DurableFileWriter &operator=(const DurableFileWriter &) = delete;

    // False when the new file could not be created, or the file may not be replaced.
    bool open();

    // Opens the file being replaced for reading what the write carries over:
    // the very file the writer looked at, never another that took its name.
    platform::FileOpen openOld(QFile &file) const;

    void write(const char *data, qsizetype size);
    void write(const QByteArray &data) { write(data.constData(), data.size()); }
    void write(char c) { write(&c, 1); }

    // Throws away what was written so far and starts the new file afresh.
    bool restart();

    // Flushes, syncs and renames over the file; true when all of it
    // succeeded and the file now holds exactly what was written.
    bool commit();

private:
    bool flush();

    platform::FileReplacement m_replacement;
    QByteArray m_buffer;
    // Nothing is written until open() made the new file, nor after a failure.
    bool m_failed = true;
};
