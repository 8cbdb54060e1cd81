#include "platform/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

bool readNothing(QIODevice &, QSettings::SettingsMap &)
{
    return true;
}

bool writeNothing(QIODevice &, const QSettings::SettingsMap &)
{
    return true;
}

qsizetype textLength(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList) {
        qsizetype length = 0;
        for (const QString &text : value.toStringList())
            length += text.size();
        return length;
    }
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    return value.toString().size();
}

// The file keeps texts only: a number reads back as its digits, and a list
// of one text as that text.
bool sameStoredValue(const QVariant &stored, const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return stored.toStringList() == value.toStringList();
    return stored.typeId() != QMetaType::QStringList && stored.toString() == value.toString();
}

} // namespace

QString SettingsFile::pathFor(const QString &organization, const QString &application, QSettings::Format format)
{
    // QSettings has no call that names its file without reading it, and
    // reading is what must not happen yet. A format of our own shares the
    // folder of the INI format (the native one's too, on this system), and
    // its file, which nothing creates, is never there to be read.
    static const QSettings::Format probeFormat = QSettings::registerFormat(
        QStringLiteral("qzsettingsprobe"), readNothing, writeNothing);
    const QString probed = QSettings(probeFormat, QSettings::UserScope, organization, application).fileName();
    const QString extension = format == QSettings::IniFormat ? QStringLiteral(".ini") : QStringLiteral(".conf");
    return probed.left(probed.lastIndexOf(u'.')) + extension;
}

SettingsFile::State SettingsFile::stateOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::lstat(name.constData(), &status) != 0)
        return errno == ENOENT ? State::Usable : State::NotRegularFile;
    // Through links to what they name; a link that names nothing would
    // have its target created somewhere the user did not choose.
    if (S_ISLNK(status.st_mode) && ::stat(name.constData(), &status) != 0)
        return State::NotRegularFile;
    if (!S_ISREG(status.st_mode))
        return State::NotRegularFile;
    return status.st_size > MaxFileSize ? State::TooLarge : State::Usable;
}

SettingsFile::SettingsFile(const QString &organization, const QString &application, QSettings::Format format)
    : m_fileName(pathFor(organization, application, format))
    , m_state(stateOf(m_fileName))
{
    // Without a file name QSettings keeps its values in memory and writes nothing.
    m_settings = std::make_unique<QSettings>(m_state == State::Usable ? m_fileName : QString(), format);
}

SettingsFile::~SettingsFile() = default;

QVariant SettingsFile::value(const QString &key) const
{
    const QVariant stored = m_settings->value(key);
    return textLength(stored) > MaxValueLength ? QVariant() : stored;
}

void SettingsFile::setValue(const QString &key, const QVariant &value)
{
    if (m_settings->contains(key) && sameStoredValue(m_settings->value(key), value))
        return;
    m_settings->setValue(key, value);
}

bool SettingsFile::contains(const QString &key) const
{
    return m_settings->contains(key);
}

void SettingsFile::remove(const QString &key)
{
    if (m_settings->contains(key))
        m_settings->remove(key);
}

void SettingsFile::sync()
{
    m_settings->sync();
}

} // namespace platform
