#pragma once

#include "editor/context/EditorServices.h"
#include "editor/sync/KeyboardPorts.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <memory>

class ControllerFactory;
class UserBankFiles;
class VSTiInfo;
class memAPI;

// The editor's shared state, apart from any window: the memory image and
// the binding factory over it, the VSTi database, the settings and folders,
// the bank that bank 0 stands for, the chosen host and the keyboard's ports.
// Pages and overlays read it and change it here; whoever shows it follows
// its change signals.
class EditorContext : public QObject
{
    Q_OBJECT

public:
    // The folders default to the program's and the user's data folder.
    explicit EditorContext(memAPI *api, EditorServices services = {}, QObject *parent = nullptr);
    EditorContext(memAPI *api, const QString &programFolder, const QString &dataFolder,
                  EditorServices services = {}, QObject *parent = nullptr);
    ~EditorContext() override;

    memAPI *api() const { return m_api; }
    // The desktop and machine as this editor sees them (dialogs, opener,
    // synchronisation time-outs).
    const EditorServices &services() const { return m_services; }
    ControllerFactory *controllerFactory() const { return m_controllerFactory.get(); }
    VSTiInfo *vstiInfo() const { return m_vstiInfo.get(); }
    platform::SettingsFile &settings() { return m_settings; }
    // Writes the settings out; the first save of the run that fails is
    // told, the later ones are not.
    void saveSettings();
    // The run's last save: writes the settings out and then closes them, so
    // that nothing of this run is written after it (another editor may be
    // saving them by then). False when it failed; unlike saveSettings it
    // tells nothing, and the caller tells the failure (reportSettingsFailure)
    // once it has done what must come first.
    bool closeSettings();
    // Tells that a save of the settings failed, unless a failure was told
    // already in this run.
    void reportSettingsFailure();
    const QDir &dataFolder() const { return m_dataFolder; }
    const QDir &programFolder() const { return m_programFolder; }
    // The user banks' files in the data folder.
    UserBankFiles &bankFiles() const { return *m_bankFiles; }

    // The folder the file dialogs open in, and the folder of a chosen file
    // remembered for the next dialog.
    QString workingFolder() const;
    void setWorkingFolder(const QString &filePath);

    // The user bank that bank 0 stands for; 0 when none.
    int sourceBank() const { return m_sourceBank; }
    void setSourceBank(int bank);
    // A bank was added or removed outside the library page.
    void notifyBankListChanged() { emit bankListChanged(); }

    // The hosts found ("Other" last) and the one chosen; none is empty.
    QStringList hostList() const { return m_hostList; }
    QString dawName() const { return m_dawName; }
    // "Other": the templates are edited in CC terms only, on both pages.
    bool isOtherHost() const;
    // A host whose instruments can be scanned: neither none nor "Other".
    bool hasInstrumentHost() const;
    static bool isInstrumentHost(const QString &name);
    // Reads the stored choice against the hosts the database knows.
    void chooseStoredHost();
    // The host chosen in Setup: one of the list, else none; stored.
    void setDawName(const QString &name);

    // Keyboard ports. The port-name list is "Not Assigned" followed by one
    // device name per keyboard found; index 0 means no port.
    void buildPortLists();
    QStringList portNameList() const { return m_portNames; }
    int currentPortIndex() const { return m_currentPort; }
    bool portsOpen() const { return m_portsOpen; }
    QString failedPortName() const { return m_failedPortName; }
    // Opens the stored keyboard's ports at start-up; tells by the signals
    // below when none is found or it fails to open.
    void openStoredPort();
    // The port chosen in Setup or the synchronisation overlay.
    void selectPort(int index);

    // Message boxes without parent, shown by the services' message box.
    QMessageBox::StandardButton critical(const QString &text, const QString &title,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    QMessageBox::StandardButton warning(const QString &text, const QString &title,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    QMessageBox::StandardButton question(const QString &text, const QString &title,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

signals:
    void sourceBankChanged(int bank);
    void dawNameChanged(const QString &name);
    // The stored port is not among the keyboards found.
    void portNotFound();
    void portOpenFailed(const QString &portName);
    // A page's banks or bank 0's state changed what the commands can do.
    void bankListChanged();

private:
    void openPorts(int index);
    QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, const QString &text, const QString &title,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);

    memAPI *m_api;
    EditorServices m_services;
    std::unique_ptr<ControllerFactory> m_controllerFactory;
    platform::SettingsFile m_settings;
    bool m_settingsFailureTold = false;
    QDir m_dataFolder;
    QDir m_programFolder;
    std::unique_ptr<VSTiInfo> m_vstiInfo;
    std::unique_ptr<UserBankFiles> m_bankFiles;
    int m_sourceBank = 0;
    QStringList m_hostList;
    QString m_dawName;

    QList<KeyboardPortRecord> m_portRecords;
    QStringList m_portNames;
    int m_currentPort = 0;
    KeyboardPortRecord m_openRecord;
    bool m_portsOpen = false;
    QString m_failedPortName;
};
