#pragma once

#include "controls/CFrame.h"
#include "editor/context/EditorContext.h"
#include "editor/FramelessMove.h"
#include "ui_EditorMainWindow.h"

#include <QList>

#include <functional>
#include <memory>

class CSimpleNotifier;
class EditorLibrary;
class EditorTemplate;
class OverlayHost;
class QAction;
class QMenu;
class QMenuBar;
class VSTiInfo;
class memAPI;

// The editor's one top-level window: a frameless skinned frame with its own
// title-bar buttons, the online lamp, the menu bar with its command table and
// the page stack. It owns the EditorContext (the shared state the pages and
// overlays work on), loads the banks, and opens the overlays.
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

    // The services go to the context; the window steps back from staying
    // on top while one of their message boxes is open.
    explicit EditorMainWindow(memAPI *api, EditorServices services = {});
    // Ends the window as finishClosing does, unless that was called, and
    // tells a failed save of the settings then.
    ~EditorMainWindow() override;

    // The window's end, once it has closed: the overlays still open go, the
    // window's place is stored and the settings are saved for the last time
    // in the run. False when that save failed; nothing is told, so that the
    // caller may first let another editor start (the failure is told by
    // context().reportSettingsFailure()). Once only; the window is destroyed
    // next.
    bool finishClosing();

    // The shared state the pages and overlays work on; tests reach it here.
    EditorContext &context() const { return *m_context; }
    // The overlays: the table of kinds, what is open and what waits.
    OverlayHost &overlays() const { return *m_overlays; }
    QMenuBar *menuBar() const { return m_menuBar; }
    int currentPage() const { return m_currentPage; }
    bool isStayingOnTop() const { return m_staysOnTop; }

    EditorTemplate *templatePage() const { return m_templatePage; }
    EditorLibrary *libraryPage() const { return m_libraryPage; }

    // Raises the window above the others without making it stay there;
    // nothing when it stays on top already.
    void bringToFront();

    // The overlays the window opens, one kind each, by the host's rule.
    // The synchronisation overlay; a send request asks for the editor's bank
    // to go to the keyboard once its dump has been received.
    void showAutoSync(bool sendRequest);
    void showPortOpenError(const QString &portName);
    void showPortNotFound();
    // The VSTi scan request; it waits while an overlay is open.
    void showAnalyzeVSTi();
    // The host chosen in Setup: stored, and the instruments scanned when it
    // is a new one.
    void applySetup(const QString &dawName);
    // A bank name typed on the library page that another bank has.
    void showRenameCaution(const QString &bankName);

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
    EditorServices steppingBackForMessageBoxes(EditorServices services);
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
    bool m_finished = false;
    QMenuBar *m_menuBar = nullptr;
    bool m_staysOnTop = false;
    int m_currentPage = TemplatePage;

    OverlayHost *m_overlays = nullptr;
    // What the next synchronisation overlay is asked to do: send the
    // editor's bank after receiving, and start at once (port activity).
    bool m_syncSendRequest = false;
    bool m_syncStartRequested = false;

    // The menu entries whose state follows a rule (the submenu: no action
    // and no slot). The rule enables the entry and lets its slot run.
    using CommandSlot = void (EditorMainWindow::*)();
    struct Command
    {
        QAction *action;
        CommandSlot slot;
        std::function<bool()> rule;
    };
    // Whether the command table's rule for the slot lets it run now (a slot
    // without a rule always runs): the one check, whoever calls the slot.
    bool allows(CommandSlot slot) const;
    QList<Command> m_commands;
    QMenu *m_menuVSTiDatabase = nullptr;

    EditorTemplate *m_templatePage = nullptr;
    EditorLibrary *m_libraryPage = nullptr;

    CSimpleNotifier *m_onlineNotifier = nullptr;
    CSimpleNotifier *m_editFlagNotifier = nullptr;
    CSimpleNotifier *m_bankNameNotifier = nullptr;

    FramelessMove *m_move = new FramelessMove(this);
};
