#pragma once

// Writes a fuzz input to one scratch file that the readers under test open
// by path, as they open the files the scanner and the host leave behind. The
// file lies in memory (/dev/shm) where there is such a folder: a disk file
// system flushes a file rewritten in place at every close, which would cap a
// run at a few hundred inputs a second.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

class FuzzFile
{
public:
    explicit FuzzFile(const QString &name) : m_path(m_folder.filePath(name)) {}
    FuzzFile(const FuzzFile &) = delete;
    FuzzFile &operator=(const FuzzFile &) = delete;

    const QString &write(const uint8_t *data, size_t size)
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
        return m_path;
    }
    QString folder() const { return m_folder.path(); }

private:
    static QString folderTemplate()
    {
        const QString memory = QStringLiteral("/dev/shm");
        return QFileInfo(memory).isDir() && QFileInfo(memory).isWritable()
            ? memory + QStringLiteral("/qz-fuzz-XXXXXX")
            : QString();
    }

    QTemporaryDir m_folder = folderTemplate().isEmpty() ? QTemporaryDir() : QTemporaryDir(folderTemplate());
    QString m_path;
};
