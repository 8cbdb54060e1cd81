#pragma once

#include "controls/CFrame.h"
#include "editor/FramelessMove.h"
#include "editor/KeyboardPorts.h"
#include "ui_EditorMainWindow.h"

#include <QDir>
#include <QKeySequence>
#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QSettings>
#include <QStringList>

#include <functional>
#include <memory>

class About;
class AnalyzeVSTi;
class AutoSync;
class CloseConfirm;
class DeleteBank;
class CSimpleNotifier;
class ControllerFactory;
class EditorLibrary;
class EditorOverlap;
class EditorTemplate;
class PortNotFound;
class PortOpenError;
class QAction;
class QMenu;
class RenameCaution;
class QMenuBar;
class SaveAs;
class Setup;
class VSTiInfo;
class memAPI;

// The editor's one top-level window: a frameless skinned frame with its own
// title-bar buttons, the online lamp, the menu bar and the page stack. It
// owns the binding factory and the VSTi database, loads the banks, keeps the
// settings, finds and opens the keyboard's ports, and runs the overlays.
//
// Overlays: every overlay tells the window when it appears and goes
// (overlapOpened / overlapClosed). While any is open the menu bar is off, a
// command overlay is not opened at all, and what the program itself asks for
// (scan, synchronisation, port notices) waits as a pending request that runs,
// in that order, once the last overlay has gone.
class EditorMainWindow : public CFrame, public Ui_EditorMainWindow
{
    Q_OBJECT

public:
    // Pages of viewMainStack, in the order they are added.
    enum Page { TemplatePage = 0, LibraryPage = 1 };

    // Shows a message box and returns the button pressed. Tests put a
    // recorder in place of the toolkit's modal boxes; empty restores them.
    using MessageBoxHandler = std::function<QMessageBox::StandardButton(
        QMessageBox::Icon icon, const QString &text, const QString &title, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton)>;
    static void setMessageBoxHandler(MessageBoxHandler handler);

    explicit EditorMainWindow(memAPI *api);
    ~EditorMainWindow() override;

    memAPI *api() const { return m_api; }
    ControllerFactory *controllerFactory() const { return m_controllerFactory.get(); }
    QMenuBar *menuBar() const { return m_menuBar; }
    QSettings &settings() { return m_settings; }
    const QDir &dataFolder() const { return m_dataFolder; }
    const QDir &programFolder() const { return m_programFolder; }
    VSTiInfo *vstiInfo() const { return m_vstiInfo.get(); }
    QStringList hostList() const { return m_hostList; }
    QString chosenHostName() const { return m_chosenHostName; }
    int currentPage() const { return m_currentPage; }
    // The user bank that bank 0 stands for; 0 when none.
    int sourceBank() const { return m_sourceBank; }
    void setSourceBank(int bank) { m_sourceBank = bank; }
    bool isStayingOnTop() const { return m_staysOnTop; }
    EditorTemplate *templatePage() const { return m_templatePage; }
    EditorLibrary *libraryPage() const { return m_libraryPage; }

    // The folder the file dialogs open in, and the folder of a chosen file
    // remembered for the next dialog.
    QString workingFolder() const;
    void setWorkingFolder(const QString &filePath);
    // The bank's name made unique among the available user banks by a
    // suffix "_2", "_3", ...; never longer than a bank name may be.
    QString uniqueBankName(int bank) const;

    // Message boxes without parent; a window that stays on top steps back
    // while the box is open so that the box is not hidden behind it.
    QMessageBox::StandardButton critical(const QString &text, const QString &title,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    QMessageBox::StandardButton warning(const QString &text, const QString &title,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    QMessageBox::StandardButton question(const QString &text, const QString &title,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Raises the window above the others without making it stay there;
    // nothing when it stays on top already.
    void bringToFront();

    // Keyboard ports. The port-name list is "Not Assigned" followed by one
    // device name per keyboard found; index 0 means no port.
    void buildPortLists();
    void selectPort(int index);
    QStringList portNameList() const { return m_portNames; }
    QList<KeyboardPortRecord> portRecords() const { return m_portRecords; }
    int currentPortIndex() const { return m_currentPort; }
    bool portsOpen() const { return m_portsOpen; }
    QString failedPortName() const { return m_failedPortName; }

    // Overlays.
    int overlayCount() const { return m_overlayCount; }
    void overlapOpened();
    // closing: the overlay that goes, from its destructor.
    void overlapClosed(EditorOverlap *closing = nullptr);
    // The synchronisation overlay; a send request asks for the editor's bank
    // to go to the keyboard once its dump has been received.
    void showAutoSync(bool sendRequest);
    AutoSync *autoSync() const;
    void showPortOpenError(const QString &portName);
    void showPortNotFound();
    PortOpenError *portOpenError() const;
    PortNotFound *portNotFound() const;
    // The VSTi scan request; it waits while an overlay is open.
    void showAnalyzeVSTi();
    bool isScanPending() const { return m_pendingScan; }
    AnalyzeVSTi *analyzeVSTi() const;
    SaveAs *saveAs() const;
    CloseConfirm *closeConfirm() const;
    DeleteBank *deleteBankConfirmation() const;
    Setup *setup() const;
    About *about() const;

    // The host chosen in Setup: stored, and the instruments scanned when it
    // is a new one.
    void applySetup(const QString &dawName);
    // A bank name typed on the library page that another bank has.
    void showRenameCaution(const QString &bankName);
    RenameCaution *renameCaution() const;

public slots:
    // Menu commands.
    void fileSaveBank();
    void fileSaveBankAs();
    void fileNewBank();
    void fileImport();
    void fileExport();
    void fileDuplicateBank();
    void fileDeleteBank();
    void fileSetup();
    void fileVSTiDatabaseFullScan();
    void fileVSTiDatabaseUpdate();
    void helpManual();
    void helpAbout();
    void editCopy();
    void editPaste();
    void editInitializeTemplate();
    // The library page deletes its selected bank (Delete Bank's yes).
    void deleteBank();
    void updatesMenuEnabled();
    void staysOnTop(bool on);
    void modalDialogClosed();
    void viewTemplate();
    void viewLibrary();

private slots:
    void activePort();
    void updateOnline();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QMessageBox::StandardButton messageBox(QMessageBox::Icon icon, const QString &text, const QString &title,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);
    void setStaysOnTopHint(bool on);
    void buildMenuBar();
    void buildMenus();
    bool onLibraryPage() const;
    QAction *addCommand(QMenu *menu, const QString &text, const QKeySequence &keys, void (EditorMainWindow::*slot)());
    // Opens the close confirmation over the window.
    void showCloseConfirm();
    void loadBanks();
    void restoreWindowPosition();
    void chooseHost();
    void openStoredPort();
    // Opens the record's three ports; on failure remembers the name and asks
    // for the port-open notice.
    void openPorts(int index);
    void runPendingRequests();

    memAPI *m_api;
    std::unique_ptr<ControllerFactory> m_controllerFactory;
    QMenuBar *m_menuBar = nullptr;
    int m_overlayCount = 0;
    bool m_staysOnTop = false;
    int m_currentPage = TemplatePage;
    int m_sourceBank = 0;
    QSettings m_settings;
    QDir m_dataFolder;
    QDir m_programFolder;
    QDir m_presetFolder;

    QList<KeyboardPortRecord> m_portRecords;
    QStringList m_portNames;
    int m_currentPort = 0;
    int m_openWatchInput = 0;
    int m_openDataInput = 0;
    int m_openOutput = 0;
    QStringList m_hostList;
    QString m_chosenHostName;
    QString m_failedPortName;
    std::unique_ptr<VSTiInfo> m_vstiInfo;

    // Requests and states of the overlay mechanism.
    bool m_pendingScan = false;
    bool m_pendingAutoSync = false;
    bool m_pendingSendRequest = false;
    bool m_autoSyncStartRequested = false;
    bool m_pendingPortOpenError = false;
    bool m_pendingPortNotFound = false;
    bool m_portsOpen = false;
    // Set while the window is being destroyed: overlays that go with it run nothing.
    bool m_closingDown = false;

    // Held by their base type: an overlay that is being destroyed is only an
    // EditorOverlap by the time it reports, and is compared as such.
    QPointer<EditorOverlap> m_autoSync;
    QPointer<EditorOverlap> m_portOpenError;
    QPointer<EditorOverlap> m_portNotFound;
    QPointer<EditorOverlap> m_renameCaution;
    QPointer<EditorOverlap> m_analyzeVSTi;
    QPointer<EditorOverlap> m_saveAs;
    QPointer<EditorOverlap> m_closeConfirm;
    QPointer<EditorOverlap> m_deleteBank;
    QPointer<EditorOverlap> m_setup;
    QPointer<EditorOverlap> m_about;

    // Menu entries whose state follows the page and its state.
    QAction *m_actionSaveBank = nullptr;
    QAction *m_actionSaveBankAs = nullptr;
    QAction *m_actionNewBank = nullptr;
    QAction *m_actionImport = nullptr;
    QAction *m_actionExport = nullptr;
    QAction *m_actionDuplicateBank = nullptr;
    QAction *m_actionDeleteBank = nullptr;
    QMenu *m_menuVSTiDatabase = nullptr;
    QAction *m_actionCopy = nullptr;
    QAction *m_actionPaste = nullptr;
    QAction *m_actionInitializeTemplate = nullptr;

    EditorTemplate *m_templatePage = nullptr;
    EditorLibrary *m_libraryPage = nullptr;

    CSimpleNotifier *m_onlineNotifier = nullptr;
    CSimpleNotifier *m_editFlagNotifier = nullptr;
    CSimpleNotifier *m_bankNameNotifier = nullptr;

    FramelessMove *m_move = new FramelessMove(this);
};
