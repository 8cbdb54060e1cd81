#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// A temporary folder tree for tests; paths are given relative to its root
// with "/" and handed out as 8-bit native paths where the code wants them.
class TempTree
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QByteArray bytes() const { return QFile::encodeName(QDir::toNativeSeparators(path())); }
    QByteArray bytes(const QString &relative) const { return QFile::encodeName(QDir::toNativeSeparators(path(relative))); }

    // Creates the file (and its folders) holding content.
    QString file(const QString &relative, const QByteArray &content = QByteArray()) const
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return full;
    }

    QString folder(const QString &relative) const
    {
        const QString full = path(relative);
        QDir().mkpath(full);
        return full;
    }

private:
    QTemporaryDir m_dir;
};
