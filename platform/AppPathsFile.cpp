/*
 * Loads a small INI or JSON file once, in the constructor, into a hash that later lookups read
 * without touching the disk again. The file's ending picks the parser, and both parsers hand their
 * entries to addKey, which gives them the shape of a registry value. When the file cannot be
 * opened or read, the hash stays empty and a lookup returns a default entry whose opened flag is
 * false.
 */
#include "platform/AppPathsFile.h"

#include "platform/RegularFile.h"
#include "platform/XmlInputGuard.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace platform {

namespace {

constexpr qint64 MaxFileSize = 1024 * 1024;

RegistryValueType valueType(const QString &name)
{
    // An entry without a type arrives here as an empty string and counts as a plain string, the
    // one type registeredPath accepts.
    if (name.isEmpty() || name.compare(QLatin1String("REG_SZ"), Qt::CaseInsensitive) == 0)
        return RegistryValueType::String;
    if (name.compare(QLatin1String("REG_EXPAND_SZ"), Qt::CaseInsensitive) == 0)
        return RegistryValueType::ExpandString;
    return RegistryValueType::Other;
}

} // namespace

AppPathsFile::AppPathsFile(const QString &path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (openRegularFile(file) != FileOpen::Opened)
        return;
    // It stands in for a handful of registry keys: a file far larger than
    // that is not one, and parsing a huge line of it would stall the start.
    const std::optional<QByteArray> read = XmlInputGuard::readAll(file, MaxFileSize);
    if (!read)
        return;
    const QByteArray &content = *read;
    if (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        readJson(content);
    else
        readIni(content);
}

AppPathsKey AppPathsFile::key(const QString &keyName) const
{
    return m_keys.value(keyName.toLower());
}

void AppPathsFile::readIni(const QByteArray &content)
{
    QString section;
    bool inSection = false;
    QString path;
    bool hasPath = false;
    QString type;
    // Stores the section gathered so far. It runs at each new header and once more after the loop,
    // because no header follows the last section.
    auto finishSection = [&]() {
        if (inSection)
            addKey(section, hasPath ? &path : nullptr, type);
    };

    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray &rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            finishSection();
            section = line.mid(1, line.size() - 2).trimmed();
            inSection = true;
            // Without this reset, a section lacking a Path would take over the one before it.
            hasPath = false;
            path.clear();
            type.clear();
            continue;
        }
        // Only the first equals sign splits the line: "Path=/opt/a=b" gives the value "/opt/a=b".
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals < 0)
            continue;
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (name.compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0) {
            path = value;
            hasPath = true;
        } else if (name.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0) {
            type = value;
        }
    }
    finishSection();
}

void AppPathsFile::readJson(const QByteArray &content)
{
    // Malformed JSON, or a top level that is not an object, yields an empty object and so no keys.
    const QJsonObject keys = QJsonDocument::fromJson(content).object();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const QJsonObject values = it.value().toObject();
        const QString type = values.value(QLatin1String("Type")).toString();
        if (values.contains(QLatin1String("Path"))) {
            // A Path that is not a string becomes empty text but still counts as present.
            const QString path = values.value(QLatin1String("Path")).toString();
            addKey(it.key(), &path, type);
        } else {
            addKey(it.key(), nullptr, type);
        }
    }
}

void AppPathsFile::addKey(const QString &name, const QString *path, const QString &type)
{
    AppPathsKey entry;
    entry.opened = true;
    if (path) {
        entry.hasPath = true;
        entry.type = valueType(type);
        // Stored like a registry string: file-system bytes and a terminating zero.
        entry.value = QFile::encodeName(*path) + '\0';
    }
    // Names that differ only in case share one entry, and the last one added replaces the earlier
    // one whole.
    m_keys.insert(name.toLower(), entry);
}

} // namespace platform
