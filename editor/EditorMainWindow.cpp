#include "editor/EditorMainWindow.h"

#include "controls/CSimpleNotifier.h"
#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "device/api/memAPI.h"
#include "device/binding/ControllerFactory.h"
#include "editor/overlays/AnalyzeVSTi.h"
#include "editor/overlays/AutoSync.h"
#include "editor/files/BankLoader.h"
#include "editor/overlays/CloseConfirm.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/overlays/EditorOverlap.h"
#include "editor/files/EditorPaths.h"
#include "editor/pages/EditorTemplate.h"
#include "editor/overlays/OverlayHost.h"
#include "editor/overlays/PortNotFound.h"
#include "editor/overlays/PortOpenError.h"
#include "editor/overlays/RenameCaution.h"
#include "editor/WindowPlacement.h"
#include "vsti/VSTiInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

const QString WindowXKey = QStringLiteral("WindowX");
const QString WindowYKey = QStringLiteral("WindowY");

} // namespace

EditorMainWindow::EditorMainWindow(memAPI *api, EditorServices services)
    : CFrame(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
    , m_context(std::make_unique<EditorContext>(api, steppingBackForMessageBoxes(std::move(services))))
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(this, this);
    buildMenuBar();
    m_overlays = new OverlayHost(this);
    connect(m_overlays, &OverlayHost::anyOpenChanged, this, &EditorMainWindow::overlaysOpenChanged);
    // A busy overlay refuses to close, and so does the window meanwhile.
    connect(m_overlays, &OverlayHost::busyChanged, btnWindowClose, [this](bool busy) { btnWindowClose->setVisible(!busy); });

    // The pages join viewMainStack here as they are built: the template
    // page first (TemplatePage), then the library page (LibraryPage).
    m_templatePage = new EditorTemplate(*m_context, *m_overlays, this);
    viewMainStack->addWidget(m_templatePage);
    m_libraryPage = new EditorLibrary(*m_context, viewMainStack);
    viewMainStack->addWidget(m_libraryPage);
    connect(m_overlays, &OverlayHost::pageKeysOffChanged, m_libraryPage, &EditorLibrary::setKeysTakenByOverlay);

    // What the pages ask of the frame.
    connect(m_templatePage, &EditorTemplate::libraryRequested, this, &EditorMainWindow::viewLibrary);
    connect(m_templatePage, &EditorTemplate::copyRequested, this, &EditorMainWindow::editCopy);
    connect(m_templatePage, &EditorTemplate::pasteRequested, this, &EditorMainWindow::editPaste);
    connect(m_libraryPage, &EditorLibrary::templatePageRequested, this, &EditorMainWindow::viewTemplate);
    connect(m_libraryPage, &EditorLibrary::synchronisationRequested, this, [this] { showAutoSync(true); });
    connect(m_libraryPage, &EditorLibrary::renameRefused, this, &EditorMainWindow::showRenameCaution);
    connect(m_libraryPage, &EditorLibrary::copyRequested, this, &EditorMainWindow::editCopy);
    connect(m_libraryPage, &EditorLibrary::pasteRequested, this, &EditorMainWindow::editPaste);
    connect(m_libraryPage, &EditorLibrary::exportRequested, this, &EditorMainWindow::fileExport);
    connect(m_libraryPage, &EditorLibrary::duplicateRequested, this, &EditorMainWindow::fileDuplicateBank);
    connect(m_libraryPage, &EditorLibrary::deleteRequested, this, &EditorMainWindow::fileDeleteBank);

    // The menus follow whatever changes what the commands can do.
    connect(m_templatePage, &EditorTemplate::commandsChanged, this, &EditorMainWindow::updatesMenuEnabled);
    connect(m_libraryPage, &EditorLibrary::commandsChanged, this, &EditorMainWindow::updatesMenuEnabled);
    connect(m_context.get(), &EditorContext::dawNameChanged, this, &EditorMainWindow::updatesMenuEnabled);
    connect(m_context.get(), &EditorContext::sourceBankChanged, this, &EditorMainWindow::updatesMenuEnabled);
    connect(m_context.get(), &EditorContext::bankListChanged, this, &EditorMainWindow::updatesMenuEnabled);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditorMainWindow::updatesMenuEnabled);

    // The keyboard's ports tell the frame when a notice is due.
    connect(m_context.get(), &EditorContext::portNotFound, this, &EditorMainWindow::showPortNotFound);
    connect(m_context.get(), &EditorContext::portOpenFailed, this, &EditorMainWindow::showPortOpenError);

    connect(btnWindowStaysOnTop, &QAbstractButton::toggled, this, &EditorMainWindow::staysOnTop);
    // Raised by the connection watcher on a MIDI input thread.
    connect(api, &memAPI::portActivated, this, &EditorMainWindow::activePort, Qt::QueuedConnection);

    m_onlineNotifier = new CSimpleNotifier(QStringLiteral("isOnline"), this);
    connect(m_onlineNotifier, &CSimpleNotifier::update, this, &EditorMainWindow::updateOnline);
    m_editFlagNotifier = new CSimpleNotifier(QStringLiteral("editFlag"), this);
    connect(m_editFlagNotifier, &CSimpleNotifier::update, this, &EditorMainWindow::updatesMenuEnabled);
    // Moved from bank to bank to read and write bank names by index.
    m_bankNameNotifier = new CSimpleNotifier(QStringLiteral("bankName"), this);

    attachControllerFactory(m_context->controllerFactory(), this);

    reportUnusableSettings();
    loadBanks();
    m_libraryPage->refresh();
    updatesMenuEnabled();

    restoreWindowPosition();
    m_context->chooseStoredHost();
    hostChosen();
    m_context->buildPortLists();
    m_context->openStoredPort();
    if (m_context->portsOpen())
        showAutoSync(false);
}

EditorMainWindow::~EditorMainWindow()
{
    if (!m_finished && !finishClosing())
        m_context->reportSettingsFailure();
    // The memory-bound controls and notifiers unbind before the factory
    // that bound them goes (the context, after this).
    const QObjectList own = children();
    for (QObject *child : own)
        delete child;
}

bool EditorMainWindow::finishClosing()
{
    m_finished = true;
    // Overlays still open go now, while the window they report to is whole;
    // none of them may start what was waiting for it.
    m_overlays->shutDown();
    qDeleteAll(findChildren<EditorOverlap *>(QString(), Qt::FindDirectChildrenOnly));

    m_context->settings().setValue(WindowXKey, pos().x());
    m_context->settings().setValue(WindowYKey, pos().y());
    return m_context->closeSettings();
}

// ---- Construction steps ----

void EditorMainWindow::buildMenuBar()
{
    // The menus themselves (File, Edit, Help) are added by the commands.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    m_menuBar->move(79, 6);
    m_menuBar->setFixedSize(97, 15);
    m_menuBar->setFont(font());
    m_menuBar->setNativeMenuBar(false);
    buildMenus();
}

void EditorMainWindow::reportUnusableSettings()
{
    // Said once, at the start: whatever is chosen in this run is not kept.
    QString problem;
    switch (m_context->settings().state()) {
    case platform::SettingsFile::State::Usable: return;
    case platform::SettingsFile::State::NotRegularFile: problem = QStringLiteral("is not a regular file"); break;
    case platform::SettingsFile::State::TooLarge: problem = QStringLiteral("is too large"); break;
    }
    m_context->warning(QStringLiteral("Settings : ") + QDir::toNativeSeparators(m_context->settings().fileName()) + QStringLiteral(" ")
                + problem + QStringLiteral(". The editor starts with its default settings and keeps none of this run."),
            EditorConstants::applicationTitle, QMessageBox::Ok);
}

void EditorMainWindow::loadBanks()
{
    BankLoader loader(*m_context->api(), [this](const QString &text) {
        m_context->critical(text, EditorConstants::applicationTitle, QMessageBox::Ok);
    });
    loader.loadAll(m_context->programFolder().path(), m_context->bankFiles());
}

void EditorMainWindow::restoreWindowPosition()
{
    bool xOk = false;
    bool yOk = false;
    const int x = m_context->settings().value(WindowXKey).toInt(&xOk);
    const int y = m_context->settings().value(WindowYKey).toInt(&yOk);
    if (!xOk || !yOk)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    move(WindowPlacement::clampToArea(QPoint(x, y), size(), screen->availableGeometry()));
}

void EditorMainWindow::hostChosen()
{
    // Without a host only the template page needs to know; with one, the
    // instrument database is brought up to date first.
    m_templatePage->updateDAW();
    if (m_context->hasInstrumentHost())
        showAnalyzeVSTi();
}

// ---- Message boxes ----

EditorServices EditorMainWindow::steppingBackForMessageBoxes(EditorServices services)
{
    // A box without parent would open behind a window that stays on top.
    services.messageBox = [this, show = std::move(services.messageBox)](
                              QMessageBox::Icon icon, const QString &text, const QString &title,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
        const bool onTop = m_staysOnTop;
        if (onTop) {
            setStaysOnTopHint(false);
            setFocus();
        }
        const QMessageBox::StandardButton pressed = show(icon, text, title, buttons, defaultButton);
        if (onTop) {
            setStaysOnTopHint(true);
            setFocus();
        }
        return pressed;
    };
    return services;
}

// ---- Stacking ----

void EditorMainWindow::bringToFront()
{
    if (m_staysOnTop)
        return;
    raise();
    activateWindow();
}

void EditorMainWindow::staysOnTop(bool on)
{
    if (on != m_staysOnTop) {
        m_staysOnTop = on;
        setStaysOnTopHint(on);
    }
    setFocus();
}

void EditorMainWindow::setStaysOnTopHint(bool on)
{
    // Only the window system's hint changes: the window is neither hidden
    // nor moved, as a full change of the widget's flags would do.
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
}

// ---- Events ----

bool EditorMainWindow::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return true;
    }
    return false;
}

void EditorMainWindow::mousePressEvent(QMouseEvent *event)
{
    m_move->press(event);
}

void EditorMainWindow::mouseMoveEvent(QMouseEvent *event)
{
    m_move->follow(event);
}

void EditorMainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        QList<QRect> areas;
        for (const QScreen *screen : screens)
            areas.append(screen->availableGeometry());
        if (!WindowPlacement::titleStripReachable(QRect(pos(), size()), areas)) {
            const QPoint cursor = event->globalPosition().toPoint();
            const QScreen *screen = QGuiApplication::screenAt(cursor);
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            move(WindowPlacement::pullOntoArea(cursor - m_move->offset(), size(), screen->availableGeometry()));
        }
    }
    m_move->finish();
}

void EditorMainWindow::closeEvent(QCloseEvent *event)
{
    // A scan or a synchronisation under way refuses to close, and so does
    // the window; the other overlays go without an answer.
    if (!m_overlays->closeForWindowClose()) {
        event->ignore();
        return;
    }
    const CloseConfirm *confirm = m_overlays->find<CloseConfirm>(OverlayKind::CloseConfirm);
    if (confirm && confirm->isVisible()) {
        if (isMinimized())
            showNormal();
        event->ignore();
        return;
    }
    if (m_editFlagNotifier->value() == 0) {
        event->accept();
        return;
    }
    showCloseConfirm();
    if (isMinimized())
        showNormal();
    event->ignore();
}

// ---- Menus ----

void EditorMainWindow::viewTemplate()
{
    if (m_currentPage == LibraryPage) {
        m_currentPage = TemplatePage;
        viewMainStack->setCurrentIndex(TemplatePage);
        m_templatePage->focusKnob();
    }
    updatesMenuEnabled();
}

void EditorMainWindow::viewLibrary()
{
    if (m_currentPage == TemplatePage) {
        m_libraryPage->updateBankList();
        m_currentPage = LibraryPage;
        viewMainStack->setCurrentWidget(m_libraryPage);
        m_libraryPage->focusBankList();
    }
    updatesMenuEnabled();
}

// ---- Ports ----

void EditorMainWindow::updateOnline()
{
    const bool online = m_onlineNotifier->value() != 0;
    lblOnline->setVisible(online);
    // While offline, activity on the keyboard's watch port starts a synchronisation.
    m_context->api()->setNotifyPortActivation(!online);
}

void EditorMainWindow::activePort()
{
    m_context->api()->setNotifyPortActivation(false);
    if (!m_overlays->overlay(OverlayKind::AutoSync))
        showAutoSync(m_context->sourceBank() != 0 || m_editFlagNotifier->value() != 0);
    if (AutoSync *sync = m_overlays->find<AutoSync>(OverlayKind::AutoSync))
        sync->startIfIdle();
    else
        m_syncStartRequested = true;
}

// ---- Overlays ----

void EditorMainWindow::overlaysOpenChanged(bool anyOpen)
{
    m_menuBar->setEnabled(!anyOpen);
    // The busy cursor of a synchronisation or scan does not outlive the overlays.
    if (!anyOpen)
        QApplication::restoreOverrideCursor();
}

void EditorMainWindow::showRenameCaution(const QString &bankName)
{
    m_overlays->open(OverlayKind::RenameCaution, [this, bankName] { return new RenameCaution(*m_context, this, bankName); });
}

void EditorMainWindow::showAutoSync(bool sendRequest)
{
    if (!m_context->portsOpen())
        return;
    // A send request stays with the request until an overlay takes it.
    m_syncSendRequest = m_syncSendRequest || sendRequest;
    EditorOverlap *opened = m_overlays->open(
        OverlayKind::AutoSync, [this] { return new AutoSync(*m_context, this, m_syncSendRequest); },
        [this] { showAutoSync(false); });
    if (!opened)
        return;
    m_syncSendRequest = false;
    if (m_syncStartRequested) {
        m_syncStartRequested = false;
        m_overlays->find<AutoSync>(OverlayKind::AutoSync)->startIfIdle();
    }
}

void EditorMainWindow::showPortOpenError(const QString &portName)
{
    m_overlays->open(OverlayKind::PortOpenError, [this, portName] { return new PortOpenError(*m_context, this, portName); },
                     [this] { showPortOpenError(m_context->failedPortName()); });
}

void EditorMainWindow::showPortNotFound()
{
    m_overlays->open(OverlayKind::PortNotFound, [this] { return new PortNotFound(*m_context, this); });
}

void EditorMainWindow::showAnalyzeVSTi()
{
    m_overlays->open(OverlayKind::AnalyzeVSTi, [this] {
        auto *scan = new AnalyzeVSTi(*m_context, this, m_context->dawName());
        connect(scan, &AnalyzeVSTi::finished, m_libraryPage, &EditorLibrary::updateDAW);
        connect(scan, &AnalyzeVSTi::finished, m_templatePage, &EditorTemplate::updateDAW);
        return scan;
    });
}
