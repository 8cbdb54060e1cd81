#pragma once

#include "controls/CFrame.h"
#include "editor/EditorContext.h"
#include "editor/FramelessMove.h"
#include "editor/KeyboardPorts.h"
#include "ui_EditorMainWindow.h"

#include <QDir>
#include <QKeySequence>
#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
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
class OverlayHost;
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
// title-bar buttons, the online lamp, the menu bar with its command table and
// the page stack. It owns the EditorContext (the shared state the pages and
// overlays work on), loads the banks, and opens the overlays; the members
// that only hand over to the context stay for the callers that know the
// window.
//
// Overlays open through the OverlayHost, whose table says per kind what
// happens while another is open (a command overlay is not opened; what the
// program asks for waits in turn), which page keys it takes over and how it
// meets the window's closing. While any is open the menu bar is off.
class EditorMainWindow : public CFrame, public Ui_EditorMainWindow
{
    Q_OBJECT

public:
    // Pages of viewMainStack, in the order they are added.
    enum Page { TemplatePage = 0, LibraryPage = 1 };

    // Tests put a recorder in place of the toolkit's modal boxes (see EditorContext).
    using MessageBoxHandler = EditorContext::MessageBoxHandler;
    static void setMessageBoxHandler(MessageBoxHandler handler);

    explicit EditorMainWindow(memAPI *api);
    ~EditorMainWindow() override;

    // The shared state the pages and overlays work on.
    EditorContext &context() const { return *m_context; }
    memAPI *api() const { return m_context->api(); }
    ControllerFactory *controllerFactory() const { return m_context->controllerFactory(); }
    QMenuBar *menuBar() const { return m_menuBar; }
    platform::SettingsFile &settings() { return m_context->settings(); }
    const QDir &dataFolder() const { return m_context->dataFolder(); }
    const QDir &programFolder() const { return m_context->programFolder(); }
    VSTiInfo *vstiInfo() const { return m_context->vstiInfo(); }
    QStringList hostList() const { return m_context->hostList(); }
    // The chosen host: a copy of the stored "DAWName" once checked.
    QString dawName() const { return m_context->dawName(); }
    int currentPage() const { return m_currentPage; }
    // The user bank that bank 0 stands for; 0 when none.
    int sourceBank() const { return m_context->sourceBank(); }
    void setSourceBank(int bank) { m_context->setSourceBank(bank); }
    bool isStayingOnTop() const { return m_staysOnTop; }
    EditorTemplate *templatePage() const { return m_templatePage; }
    EditorLibrary *libraryPage() const { return m_libraryPage; }

    QString workingFolder() const { return m_context->workingFolder(); }
    void setWorkingFolder(const QString &filePath) { m_context->setWorkingFolder(filePath); }
    // The bank's name made unique among the available user banks.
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

    // Keyboard ports (held by the context).
    void buildPortLists() { m_context->buildPortLists(); }
    void selectPort(int index) { m_context->selectPort(index); }
    QStringList portNameList() const { return m_context->portNameList(); }
    QList<KeyboardPortRecord> portRecords() const { return m_context->portRecords(); }
    int currentPortIndex() const { return m_context->currentPortIndex(); }
    bool portsOpen() const { return m_context->portsOpen(); }
    QString failedPortName() const { return m_context->failedPortName(); }

    // Overlays: the table of kinds and what is open lives in the host; the
    // members below open one kind each, by its rule.
    OverlayHost &overlays() const { return *m_overlays; }
    int overlayCount() const;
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
    bool isScanPending() const;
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
    void editInitialize();
    // The library page deletes its selected bank (Delete Bank's yes).
    void deleteBank();
    void updatesMenuEnabled();
    void staysOnTop(bool on);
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
    QMessageBox::StandardButton showMessageBox(QMessageBox::Icon icon, const QString &text, const QString &title,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton);
    void setStaysOnTopHint(bool on);
    void buildMenuBar();
    void buildMenus();
    bool onLibraryPage() const;
    // Opens the close confirmation over the window.
    void showCloseConfirm();
    void reportUnusableSettings();
    void loadBanks();
    void restoreWindowPosition();
    void hostChosen();
    void overlaysOpenChanged(bool anyOpen);

    std::unique_ptr<EditorContext> m_context;
    QMenuBar *m_menuBar = nullptr;
    bool m_staysOnTop = false;
    int m_currentPage = TemplatePage;

    OverlayHost *m_overlays = nullptr;
    // What the next synchronisation overlay is asked to do: send the
    // editor's bank after receiving, and start at once (port activity).
    bool m_syncSendRequest = false;
    bool m_syncStartRequested = false;

    // The menu entries whose state follows a rule (the submenu: no action).
    struct Command
    {
        QAction *action;
        std::function<bool()> rule;
    };
    QList<Command> m_commands;
    QMenu *m_menuVSTiDatabase = nullptr;

    EditorTemplate *m_templatePage = nullptr;
    EditorLibrary *m_libraryPage = nullptr;

    CSimpleNotifier *m_onlineNotifier = nullptr;
    CSimpleNotifier *m_editFlagNotifier = nullptr;
    CSimpleNotifier *m_bankNameNotifier = nullptr;

    FramelessMove *m_move = new FramelessMove(this);
};
