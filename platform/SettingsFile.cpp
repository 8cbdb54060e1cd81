#include "platform/SettingsFile.h"

#include "platform/FileReplacement.h"
#include "platform/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

// Long enough for another save of settings to end, short enough that a
// stale lock does not hold the editor up.
constexpr int LockWaitMs = 5000;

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

// Whether the file reads as those values, and only those.
bool holdsExactly(const QString &path, QSettings::Format format, const QMap<QString, QVariant> &values)
{
    const QSettings reader(path, format);
    if (reader.status() != QSettings::NoError || reader.allKeys().size() != values.size())
        return false;
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        if (!sameStoredValue(reader.value(value.key()), *value))
            return false;
    }
    return true;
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
    , m_format(format)
    , m_state(stateOf(m_fileName))
{
    // Without a file name QSettings keeps its values in memory and writes nothing.
    m_settings = std::make_unique<QSettings>(m_state == State::Usable ? m_fileName : QString(), format);
}

SettingsFile::~SettingsFile()
{
    sync();
}

QVariant SettingsFile::storedValue(const QString &key) const
{
    const auto stored = m_stored.constFind(key);
    return stored != m_stored.cend() ? *stored : m_settings->value(key);
}

QVariant SettingsFile::value(const QString &key) const
{
    const QVariant stored = storedValue(key);
    return textLength(stored) > MaxValueLength ? QVariant() : stored;
}

void SettingsFile::setValue(const QString &key, const QVariant &value)
{
    if (sameStoredValue(storedValue(key), value))
        return;
    m_stored.insert(key, value);
    m_unsaved = true;
}

bool SettingsFile::contains(const QString &key) const
{
    const auto stored = m_stored.constFind(key);
    return stored != m_stored.cend() ? stored->isValid() : m_settings->contains(key);
}

void SettingsFile::remove(const QString &key)
{
    if (!contains(key))
        return;
    m_stored.insert(key, QVariant());
    m_unsaved = true;
}

bool SettingsFile::sync()
{
    if (m_state != State::Usable || !m_unsaved)
        return true;
    if (m_closed)
        return false;
    m_unsaved = !save();
    return !m_unsaved;
}

bool SettingsFile::save()
{
    if (!QDir().mkpath(QFileInfo(m_fileName).absolutePath()))
        return false;
    // The lock QSettings takes for its saves: another program's save of this
    // file waits, and is not lost in between the read and the rename.
    QLockFile lock(lockPathFor(m_fileName));
    if (!lock.tryLock(LockWaitMs))
        return false;
    // Looked at once: through a link, the file it names is replaced and the
    // link stays. A file the user made read-only, another user's, or no
    // regular file (a link that leads nowhere among them) stays as it is: a
    // rename over it would get past what a save in place respects.
    FileReplacement replacement(m_fileName, 0600);
    if (replacement.refusal() != FileReplacement::Refusal::None)
        return false;
    replacement.setStepHook([this](FileReplacement::Step step) {
        if (step == FileReplacement::Step::Created)
            reach(SaveStep::Staged);
        else if (step == FileReplacement::Step::Synced)
            reach(SaveStep::Synced);
        else
            reach(SaveStep::Replaced);
    });

    // QSettings writes only a file it names: the new text is made in a
    // folder of this save's own, from what the file looked at holds now
    // with every value stored here over it, and read back there under a
    // name no settings object has read yet, so that the file is read, not
    // what QSettings remembers of it (a write cut short loses keys or ends
    // a value early). The folder lies where the replacement makes the new
    // file, beside the file it replaces (through a link, the file the link
    // leads to), named as that new file is: the save needs no other folder,
    // and a start finds what a save killed meanwhile left there.
    const QFileInfo replaced = FileReplacement::replacedFile(m_fileName);
    const ScratchFolder scratch(replaced.absolutePath(), replaced.fileName());
    const QString staged = scratch.filePath(QStringLiteral("staged"));
    const QString checked = scratch.filePath(QStringLiteral("checked"));
    QMap<QString, QVariant> expected;
    {
        QFile old(staged);
        if (!scratch.isValid() || !old.open(QIODevice::WriteOnly))
            return false;
        QFile looked;
        const FileOpen opened = replacement.openOld(looked);
        if (opened != FileOpen::Opened && opened != FileOpen::Missing)
            return false;
        if (opened == FileOpen::Opened) {
            const QByteArray text = looked.read(MaxFileSize + 1);
            if (looked.error() != QFileDevice::NoError || text.size() > MaxFileSize || old.write(text) != text.size())
                return false;
        }
        old.close();
        QSettings writer(staged, m_format);
        for (auto stored = m_stored.cbegin(); stored != m_stored.cend(); ++stored) {
            if (stored->isValid())
                writer.setValue(stored.key(), *stored);
            else
                writer.remove(stored.key());
        }
        for (const QString &key : writer.allKeys())
            expected.insert(key, writer.value(key));
        writer.sync();
        if (writer.status() != QSettings::NoError)
            return false;
    }
    if (!QFile::rename(staged, checked) || stateOf(checked) != State::Usable  // one the next start would refuse
        || !holdsExactly(checked, m_format, expected))
        return false;
    QFile made(checked);
    if (!made.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = made.readAll();

    // The new file takes the old one's mode, owner and extended attributes,
    // not those of a new file, before it is synced and takes the old one's
    // place; where the system refuses them, the old file stays.
    if (!replacement.create() || !replacement.write(text))
        return false;
    reach(SaveStep::Written);
    if (!replacement.holds(text))
        return false;
    reach(SaveStep::Checked);
    if (!replacement.commit())
        return false;
    m_settings->sync();
    return true;
}

void SettingsFile::reach(SaveStep step) const
{
    if (m_saveStepHook)
        m_saveStepHook(step);
}

} // namespace platform
