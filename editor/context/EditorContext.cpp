/*
 * Holds the state the editor's pages share and keeps the stored choices in step with it. Changes
 * of host and port go into the settings and are saved at once, while the source bank lives in
 * memory only. The host list must be filled by chooseStoredHost before setDawName can accept a
 * name, and buildPortLists must run before a port is opened. Changes and failures are told by
 * signals, and message boxes go through the services given at construction.
 */
#include "editor/context/EditorContext.h"

#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "device/binding/ControllerFactory.h"
#include "editor/files/EditorPaths.h"
#include "editor/files/UserBankFiles.h"
#include "vsti/VSTiInfo.h"
#include "vsti/VSTiPresetFile.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString NotAssigned = QStringLiteral("Not Assigned");
const QString PortNameKey = QStringLiteral("PortName");
const QString DAWNameKey = QStringLiteral("DAWName");
const QString WorkingFolderKey = QStringLiteral("WorkingFolder");

} // namespace

EditorContext::EditorContext(memAPI *api, EditorServices services, QObject *parent)
    : EditorContext(api, ::programFolder(), ::userDataFolder(), std::move(services), parent)
{
}

// Members are initialised in the order the class declares them, not in the order written here.
// m_bankFiles reads m_dataFolder, so it has to stay declared after it.
EditorContext::EditorContext(memAPI *api, const QString &programFolder, const QString &dataFolder,
                             EditorServices services, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_services(std::move(services))
    , m_controllerFactory(std::make_unique<ControllerFactory>(api))
    , m_settings(QStringLiteral("Tolvex"), QStringLiteral("QZ Editor"))
    , m_dataFolder(dataFolder)
    , m_programFolder(programFolder)
    // The scanners lie beside the program; the presets where the program's
    // other files are: the folder in which it is found, or in which it
    // belongs.
    , m_vstiInfo(std::make_unique<VSTiInfo>(
          programFolder, QFileInfo(programFilePath(programFolder, VSTiPresetFile::fileName())).absolutePath(),
          dataFolder))
    , m_bankFiles(std::make_unique<UserBankFiles>(*api, m_dataFolder.absolutePath()))
{
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
EditorContext::~EditorContext() = default;

// ---- Settings and folders ----

void EditorContext::saveSettings()
{
    if (!m_settings.sync())
        reportSettingsFailure();
}

bool EditorContext::closeSettings()
{
    // The result is taken before closing and handed back, since the caller decides when a failure
    // is told.
    const bool saved = m_settings.sync();
    m_settings.close();
    return saved;
}

void EditorContext::reportSettingsFailure()
{
    // Said like a failed bank save, and once: a full disk fails every save after.
    if (m_settingsFailureTold)
        return;
    // Set before the box is shown: a modal box runs an event loop, and a save that fails during it
    // must not open a second one.
    m_settingsFailureTold = true;
    critical(QStringLiteral("Settings : ") + QDir::toNativeSeparators(m_settings.fileName())
                 + QStringLiteral(" cannot be written. The window's place and the choices of this run are not"
                                  " kept; the file keeps those of its last save."),
             EditorConstants::applicationTitle, QMessageBox::Ok);
}

QString EditorContext::workingFolder() const
{
    // The stored folder may have been removed since, so it is checked at each call; the documents
    // folder comes next, and the home folder last.
    const QString stored = m_settings.value(WorkingFolderKey).toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void EditorContext::setWorkingFolder(const QString &filePath)
{
    // The path names a file, so its folder is kept: /a/b/x.syx stores /a/b. A folder that does not
    // exist leaves the old choice in place.
    const QDir folder = QFileInfo(filePath).absoluteDir();
    if (!folder.exists())
        return;
    m_settings.setValue(WorkingFolderKey, folder.absolutePath());
    saveSettings();
}

// ---- Source bank and host ----

void EditorContext::setSourceBank(int bank)
{
    // Setting the same bank again emits nothing, so a receiver may call back without starting a
    // loop.
    if (bank == m_sourceBank)
        return;
    m_sourceBank = bank;
    emit sourceBankChanged(bank);
}

bool EditorContext::isInstrumentHost(const QString &name)
{
    return !name.isEmpty() && name != EditorConstants::dawNameOther;
}

bool EditorContext::isOtherHost() const
{
    return m_dawName == EditorConstants::dawNameOther;
}

bool EditorContext::hasInstrumentHost() const
{
    return isInstrumentHost(m_dawName);
}

void EditorContext::chooseStoredHost()
{
    m_hostList = m_vstiInfo->dawNames();
    m_hostList.append(EditorConstants::dawNameOther);
    QString name = m_settings.value(DAWNameKey).toString();
    if (!m_hostList.contains(name))
        name = m_hostList.size() >= 2 ? m_hostList.at(1) : EditorConstants::dawNameOther;
    // A fallback is not written to the settings: the stored name stays there until setDawName
    // replaces it, and counts again once its host is found.
    m_dawName = name;
    emit dawNameChanged(m_dawName);
}

void EditorContext::setDawName(const QString &name)
{
    // A name outside the list becomes the empty text, which is stored as well and means that no
    // host is chosen.
    m_dawName = m_hostList.contains(name) ? name : QString();
    m_settings.setValue(DAWNameKey, m_dawName);
    saveSettings();
    emit dawNameChanged(m_dawName);
}

// ---- Ports ----

void EditorContext::buildPortLists()
{
    // The extra first name shifts the two lists by one: the name at index 2 belongs to the record
    // at index 1.
    m_portRecords = findKeyboardPorts(m_api->inputPortList(), m_api->outputPortList());
    m_portNames = QStringList{NotAssigned};
    for (const KeyboardPortRecord &record : std::as_const(m_portRecords))
        m_portNames.append(record.deviceName);
}

void EditorContext::openStoredPort()
{
    // Index 0 means the user chose to have no port, so nothing is opened or told. A missing or
    // unknown name gives -1: the first keyboard found is then taken, or portNotFound is emitted
    // when there is none. The setting itself stays unchanged.
    int index = m_portNames.indexOf(m_settings.value(PortNameKey).toString());
    if (index == 0)
        return;
    if (index < 0) {
        if (m_portNames.size() == 1) {
            m_currentPort = 0;
            emit portNotFound();
            return;
        }
        index = 1;
    }
    m_currentPort = index;
    openPorts(index);
}

// Needs an index of at least 1, as 0 has no record. The record is kept before opening, so after a
// failure it still names the ports last tried.
void EditorContext::openPorts(int index)
{
    const KeyboardPortRecord &record = m_portRecords.at(index - 1);
    m_openRecord = record;
    m_portsOpen = m_api->reopenPorts(unsigned(record.watchInput), unsigned(record.dataInput), unsigned(record.output));
    if (!m_portsOpen) {
        // Stored before the signal, so that a receiver can already read failedPortName().
        m_failedPortName = m_portNames.at(index);
        emit portOpenFailed(m_failedPortName);
    }
}

void EditorContext::selectPort(int index)
{
    // The list may have been rebuilt since the caller took its copy.
    if (index >= m_portNames.size())
        return;
    bool reopen = true;
    if (m_currentPort > 0 && index > 0) {
        // Sharing one of the three ports is enough to count as the same keyboard. The ports then
        // stay as they are, and so does m_currentPort.
        const KeyboardPortRecord &record = m_portRecords.at(index - 1);
        if (record.watchInput == m_openRecord.watchInput || record.dataInput == m_openRecord.dataInput
            || record.output == m_openRecord.output)
            reopen = false;  // the same keyboard
    } else if (m_currentPort <= 0 && index <= 0) {
        reopen = false;
    }
    if (reopen) {
        m_currentPort = index;
        if (index <= 0) {
            m_api->closePorts();
            m_portsOpen = false;
        } else
            openPorts(index);
        // Must come before the isOnline() test below, which asks for the port activation notice
        // only while offline.
        m_api->setOnline(0);
    }
    // Stores the port in use, which is not always the index asked for. No port is stored as "Not
    // Assigned", which openStoredPort finds at index 0. value() gives an empty text when a rebuilt
    // list has become too short for the index.
    m_settings.setValue(PortNameKey, m_portNames.value(std::max(m_currentPort, 0)));
    saveSettings();
    if (!m_api->isOnline())
        m_api->setNotifyPortActivation(true);
}

// ---- Message boxes ----

QMessageBox::StandardButton EditorContext::critical(const QString &text, const QString &title,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return messageBox(QMessageBox::Critical, text, title, buttons, defaultButton);
}

QMessageBox::StandardButton EditorContext::warning(const QString &text, const QString &title,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return messageBox(QMessageBox::Warning, text, title, buttons, defaultButton);
}

QMessageBox::StandardButton EditorContext::question(const QString &text, const QString &title,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return messageBox(QMessageBox::Question, text, title, buttons, defaultButton);
}

// The three public forms differ only in their icon and meet here, so a replaced service catches
// them all.
QMessageBox::StandardButton EditorContext::messageBox(QMessageBox::Icon icon, const QString &text,
                                                      const QString &title, QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    return m_services.messageBox(icon, text, title, buttons, defaultButton);
}
