#include "editor/EditorMainWindow.h"

#include "controls/CSimpleNotifier.h"
#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "device/api/memAPI.h"
#include "device/binding/ControllerFactory.h"
#include "editor/About.h"
#include "editor/AnalyzeVSTi.h"
#include "editor/AutoSync.h"
#include "editor/BankLoader.h"
#include "editor/CloseConfirm.h"
#include "editor/DeleteBank.h"
#include "editor/EditorLibrary.h"
#include "editor/EditorOverlap.h"
#include "editor/EditorPaths.h"
#include "editor/EditorTemplate.h"
#include "editor/PortNotFound.h"
#include "editor/PortOpenError.h"
#include "editor/SaveAs.h"
#include "editor/Setup.h"
#include "editor/RenameCaution.h"
#include "editor/WindowPlacement.h"
#include "vsti/VSTiInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

namespace {

const QString NotAssigned = QStringLiteral("Not Assigned");
const QString PortNameKey = QStringLiteral("PortName");
const QString DAWNameKey = QStringLiteral("DAWName");
const QString WindowXKey = QStringLiteral("WindowX");
const QString WindowYKey = QStringLiteral("WindowY");

EditorMainWindow::MessageBoxHandler &messageBoxHandler()
{
    static EditorMainWindow::MessageBoxHandler handler;
    return handler;
}

} // namespace

void EditorMainWindow::setMessageBoxHandler(MessageBoxHandler handler)
{
    messageBoxHandler() = std::move(handler);
}

EditorMainWindow::EditorMainWindow(memAPI *api)
    : CFrame(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
    , m_api(api)
    , m_controllerFactory(std::make_unique<ControllerFactory>(api))
    , m_settings(QSettings::UserScope, QStringLiteral("Tolvex"), QStringLiteral("QZ Editor"))
    , m_dataFolder(::userDataFolder())
    , m_programFolder(::programFolder())
    , m_presetFolder(::programFolder())
{
    m_vstiInfo = std::make_unique<VSTiInfo>(m_programFolder.path(), m_presetFolder.path(), m_dataFolder.path());

    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(this, this);
    buildMenuBar();

    // The pages join viewMainStack here as they are built: the template
    // page first (TemplatePage), then the library page (LibraryPage).
    m_templatePage = new EditorTemplate(this);
    viewMainStack->addWidget(m_templatePage);
    m_libraryPage = new EditorLibrary(this, viewMainStack);
    viewMainStack->addWidget(m_libraryPage);

    connect(btnWindowStaysOnTop, &QAbstractButton::toggled, this, &EditorMainWindow::staysOnTop);
    // Raised by the connection watcher on a MIDI input thread.
    connect(m_api, &memAPI::portActivated, this, &EditorMainWindow::activePort, Qt::QueuedConnection);

    m_onlineNotifier = new CSimpleNotifier(QStringLiteral("isOnline"), this);
    connect(m_onlineNotifier, &CSimpleNotifier::update, this, &EditorMainWindow::updateOnline);
    m_editFlagNotifier = new CSimpleNotifier(QStringLiteral("editFlag"), this);
    connect(m_editFlagNotifier, &CSimpleNotifier::update, this, &EditorMainWindow::updatesMenuEnabled);
    // Moved from bank to bank to read and write bank names by index.
    m_bankNameNotifier = new CSimpleNotifier(QStringLiteral("bankName"), this);

    attachControllerFactory(m_controllerFactory.get(), this);

    loadBanks();
    m_libraryPage->refresh();
    updatesMenuEnabled();
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditorMainWindow::updatesMenuEnabled);

    restoreWindowPosition();
    chooseHost();
    m_templatePage->updateDAW();
    buildPortLists();
    openStoredPort();
}

EditorMainWindow::~EditorMainWindow()
{
    // Overlays still open go now, while the window they report to is whole;
    // none of them may start what was waiting for it.
    m_closingDown = true;
    qDeleteAll(findChildren<EditorOverlap *>(QString(), Qt::FindDirectChildrenOnly));

    m_settings.setValue(WindowXKey, pos().x());
    m_settings.setValue(WindowYKey, pos().y());
    m_settings.sync();
    // The memory-bound controls and notifiers unbind before the factory
    // that bound them goes.
    const QObjectList own = children();
    for (QObject *child : own)
        delete child;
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

void EditorMainWindow::loadBanks()
{
    BankLoader loader(*m_api, [this](const QString &text) {
        critical(text, EditorConstants::applicationTitle, QMessageBox::Ok);
    });
    loader.loadAll(m_programFolder.path(), m_dataFolder.path());
}

void EditorMainWindow::restoreWindowPosition()
{
    bool xOk = false;
    bool yOk = false;
    const int x = m_settings.value(WindowXKey).toInt(&xOk);
    const int y = m_settings.value(WindowYKey).toInt(&yOk);
    if (!xOk || !yOk)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    move(WindowPlacement::clampToArea(QPoint(x, y), size(), screen->availableGeometry()));
}

void EditorMainWindow::chooseHost()
{
    m_hostList = m_vstiInfo->dawNames();
    m_hostList.append(EditorConstants::dawNameOther);
    m_chosenHostName = m_settings.value(DAWNameKey).toString();
    if (!m_hostList.contains(m_chosenHostName))
        m_chosenHostName = m_hostList.size() >= 2 ? m_hostList.at(1) : EditorConstants::dawNameOther;
    // Without a host only the template page needs to know; with one, the
    // instrument database is brought up to date first.
    if (!m_chosenHostName.isEmpty() && m_chosenHostName != EditorConstants::dawNameOther)
        showAnalyzeVSTi();
}

// ---- Message boxes ----

QMessageBox::StandardButton EditorMainWindow::critical(const QString &text, const QString &title,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    return messageBox(QMessageBox::Critical, text, title, buttons, defaultButton);
}

QMessageBox::StandardButton EditorMainWindow::warning(const QString &text, const QString &title,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    return messageBox(QMessageBox::Warning, text, title, buttons, defaultButton);
}

QMessageBox::StandardButton EditorMainWindow::question(const QString &text, const QString &title,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    return messageBox(QMessageBox::Question, text, title, buttons, defaultButton);
}

QMessageBox::StandardButton EditorMainWindow::messageBox(QMessageBox::Icon icon, const QString &text,
                                                         const QString &title,
                                                         QMessageBox::StandardButtons buttons,
                                                         QMessageBox::StandardButton defaultButton)
{
    if (messageBoxHandler())
        return messageBoxHandler()(icon, text, title, buttons, defaultButton);
    const bool onTop = m_staysOnTop;
    if (onTop) {
        setStaysOnTopHint(false);
        setFocus();
    }
    QMessageBox box(icon, title, text, buttons);
    box.setDefaultButton(defaultButton);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    if (onTop) {
        setStaysOnTopHint(true);
        setFocus();
    }
    return pressed;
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
    // A scan or a synchronisation under way refuses to close, and so does the window.
    if ((m_analyzeVSTi && !m_analyzeVSTi->close()) || (m_autoSync && !m_autoSync->close())) {
        event->ignore();
        return;
    }
    // The other overlays go without an answer.
    const QList<QPointer<EditorOverlap>> others{m_saveAs.data(), m_deleteBank.data(), m_setup.data(),
                                                m_about.data(), m_renameCaution.data(), m_portOpenError.data(),
                                                m_portNotFound.data()};
    for (const QPointer<EditorOverlap> &overlay : others) {
        if (overlay)
            overlay->close();
    }
    if (m_closeConfirm && m_closeConfirm->isVisible()) {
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

void EditorMainWindow::modalDialogClosed()
{
    if (m_libraryPage)
        m_libraryPage->setShortcutsEnabled(true, false);
}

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
        m_libraryPage->listBank->setFocus();
    }
    updatesMenuEnabled();
}

// ---- Services for the pages ----

QString EditorMainWindow::workingFolder() const
{
    const QString stored = m_settings.value(QStringLiteral("WorkingFolder")).toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void EditorMainWindow::setWorkingFolder(const QString &filePath)
{
    const QDir folder = QFileInfo(filePath).absoluteDir();
    if (folder.exists())
        m_settings.setValue(QStringLiteral("WorkingFolder"), folder.absolutePath());
}

QString EditorMainWindow::uniqueBankName(int bank) const
{
    constexpr int MaxNameLength = 18;
    auto nameOf = [this](int index) {
        return m_api->stringValue(MemAddress(index, MemAddress::BankNameItem, -1, -1));
    };
    QStringList taken;
    const int count = std::min(m_api->bankCount(), EditorLibrary::MaxBanks);
    for (int index = EditorLibrary::FirstUserBank; index < count; ++index) {
        const RangedInt *available = m_api->bankAvailable(index);
        if (index != bank && available && available->value() != 0)
            taken.append(nameOf(index));
    }
    const QString name = nameOf(bank);
    if (!taken.contains(name))
        return name;
    for (int number = 2;; ++number) {
        const QString suffix = QLatin1Char('_') + QString::number(number);
        const QString candidate = name.left(MaxNameLength - suffix.size()) + suffix;
        if (!taken.contains(candidate))
            return candidate;
    }
}

// ---- Ports ----

void EditorMainWindow::buildPortLists()
{
    m_portRecords = findKeyboardPorts(m_api->inputPortList(), m_api->outputPortList());
    m_portNames = QStringList{NotAssigned};
    for (const KeyboardPortRecord &record : std::as_const(m_portRecords))
        m_portNames.append(record.deviceName);
}

void EditorMainWindow::openStoredPort()
{
    int index = m_portNames.indexOf(m_settings.value(PortNameKey).toString());
    if (index == 0)
        return;
    if (index < 0) {
        if (m_portNames.size() == 1) {
            m_currentPort = 0;
            showPortNotFound();
            return;
        }
        index = 1;
    }
    m_currentPort = index;
    openPorts(index);
    if (m_portsOpen)
        showAutoSync(false);
}

void EditorMainWindow::openPorts(int index)
{
    const KeyboardPortRecord &record = m_portRecords.at(index - 1);
    m_openWatchInput = record.watchInput;
    m_openDataInput = record.dataInput;
    m_openOutput = record.output;
    m_portsOpen = m_api->reopenPorts(unsigned(record.watchInput), unsigned(record.dataInput), unsigned(record.output));
    if (!m_portsOpen) {
        m_failedPortName = m_portNames.at(index);
        showPortOpenError(m_failedPortName);
    }
}

void EditorMainWindow::selectPort(int index)
{
    // The list may have been rebuilt since the caller took its copy.
    if (index >= m_portNames.size())
        return;
    bool reopen = true;
    if (m_currentPort > 0 && index > 0) {
        const KeyboardPortRecord &record = m_portRecords.at(index - 1);
        if (record.watchInput == m_openWatchInput || record.dataInput == m_openDataInput
            || record.output == m_openOutput)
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
        m_api->setOnline(0);
    }
    m_settings.setValue(PortNameKey, m_portNames.value(std::max(m_currentPort, 0)));
    if (!m_api->isOnline())
        m_api->setNotifyPortActivation(true);
}

void EditorMainWindow::updateOnline()
{
    const bool online = m_onlineNotifier->value() != 0;
    lblOnline->setVisible(online);
    // While offline, activity on the keyboard's watch port starts a synchronisation.
    m_api->setNotifyPortActivation(!online);
}

void EditorMainWindow::activePort()
{
    m_api->setNotifyPortActivation(false);
    if (!m_autoSync)
        showAutoSync(m_sourceBank != 0 || m_editFlagNotifier->value() != 0);
    if (AutoSync *sync = autoSync())
        sync->startIfIdle();
    else
        m_autoSyncStartRequested = true;
}

// ---- Overlays ----

void EditorMainWindow::overlapOpened()
{
    if (m_overlayCount <= 0) {
        m_menuBar->setEnabled(false);
        m_overlayCount = 1;
    } else {
        ++m_overlayCount;
    }
}

void EditorMainWindow::overlapClosed(EditorOverlap *closing)
{
    // The overlay that goes is still half there: its guarded pointer would
    // clear only once its QObject part is gone. Forget it now, so that a
    // pending request of the same kind makes a new one.
    if (closing) {
        if (m_autoSync.data() == closing)
            m_autoSync = nullptr;
        if (m_portOpenError.data() == closing)
            m_portOpenError = nullptr;
        if (m_portNotFound.data() == closing)
            m_portNotFound = nullptr;
        if (m_analyzeVSTi.data() == closing)
            m_analyzeVSTi = nullptr;
        if (m_saveAs.data() == closing)
            m_saveAs = nullptr;
        if (m_closeConfirm.data() == closing)
            m_closeConfirm = nullptr;
        if (m_deleteBank.data() == closing)
            m_deleteBank = nullptr;
        if (m_setup.data() == closing)
            m_setup = nullptr;
        if (m_about.data() == closing)
            m_about = nullptr;
        if (m_renameCaution.data() == closing)
            m_renameCaution = nullptr;
    }
    if (--m_overlayCount > 0)
        return;
    m_menuBar->setEnabled(true);
    // The busy cursor of a synchronisation or scan does not outlive the overlays.
    QApplication::restoreOverrideCursor();
    m_overlayCount = 0;
    if (m_closingDown)
        return;
    runPendingRequests();
}

void EditorMainWindow::runPendingRequests()
{
    // Each request that opens an overlay counts it, so the later ones set
    // their flags anew and wait for that overlay in turn.
    if (m_pendingScan)
        showAnalyzeVSTi();
    if (m_pendingAutoSync)
        showAutoSync(false);
    if (m_pendingPortOpenError)
        showPortOpenError(m_failedPortName);
    if (m_pendingPortNotFound)
        showPortNotFound();
}

AutoSync *EditorMainWindow::autoSync() const
{
    return static_cast<AutoSync *>(m_autoSync.data());
}

PortOpenError *EditorMainWindow::portOpenError() const
{
    return static_cast<PortOpenError *>(m_portOpenError.data());
}

PortNotFound *EditorMainWindow::portNotFound() const
{
    return static_cast<PortNotFound *>(m_portNotFound.data());
}

RenameCaution *EditorMainWindow::renameCaution() const
{
    return static_cast<RenameCaution *>(m_renameCaution.data());
}

void EditorMainWindow::showRenameCaution(const QString &bankName)
{
    // A notice about a command: not opened over another overlay.
    if (m_overlayCount > 0)
        return;
    if (!m_renameCaution) {
        m_renameCaution = new RenameCaution(this, bankName);
        connect(m_renameCaution, &QObject::destroyed, this, &EditorMainWindow::modalDialogClosed);
    }
    m_libraryPage->setShortcutsEnabled(false, false);
    m_renameCaution->setAttribute(Qt::WA_DeleteOnClose);
    m_renameCaution->move(EditorOverlap::Place);
    m_renameCaution->raise();
    m_renameCaution->show();
}

void EditorMainWindow::showAutoSync(bool sendRequest)
{
    if (!m_portsOpen)
        return;
    if (!m_pendingSendRequest)
        m_pendingSendRequest = sendRequest;
    if (m_overlayCount > 0) {
        m_pendingAutoSync = true;
        return;
    }
    if (!m_autoSync) {
        m_autoSync = new AutoSync(this, m_pendingSendRequest);
        m_autoSync->setAttribute(Qt::WA_DeleteOnClose);
        m_autoSync->move(EditorOverlap::Place);
        m_autoSync->raise();
        m_autoSync->show();
    }
    if (m_autoSyncStartRequested) {
        m_autoSyncStartRequested = false;
        autoSync()->startIfIdle();
    }
    m_pendingSendRequest = false;
    m_pendingAutoSync = false;
}

void EditorMainWindow::showPortOpenError(const QString &portName)
{
    if (m_overlayCount > 0) {
        m_pendingPortOpenError = true;
        return;
    }
    if (!m_portOpenError) {
        m_portOpenError = new PortOpenError(this, portName);
        m_portOpenError->setAttribute(Qt::WA_DeleteOnClose);
        m_portOpenError->move(EditorOverlap::Place);
        m_portOpenError->raise();
        m_portOpenError->show();
    }
    m_pendingPortOpenError = false;
}

void EditorMainWindow::showPortNotFound()
{
    if (m_overlayCount > 0) {
        m_pendingPortNotFound = true;
        return;
    }
    if (!m_portNotFound) {
        m_portNotFound = new PortNotFound(this);
        m_portNotFound->setAttribute(Qt::WA_DeleteOnClose);
        m_portNotFound->move(EditorOverlap::Place);
        m_portNotFound->raise();
        m_portNotFound->show();
    }
    m_pendingPortNotFound = false;
}

void EditorMainWindow::showAnalyzeVSTi()
{
    if (m_overlayCount > 0) {
        m_pendingScan = true;
        return;
    }
    m_pendingScan = false;
    if (!m_analyzeVSTi) {
        auto *scan = new AnalyzeVSTi(this, m_chosenHostName);
        connect(scan, &AnalyzeVSTi::finished, m_libraryPage, &EditorLibrary::updateDAW);
        connect(scan, &AnalyzeVSTi::finished, m_templatePage, &EditorTemplate::updateDAW);
        m_analyzeVSTi = scan;
    }
    m_analyzeVSTi->setAttribute(Qt::WA_DeleteOnClose);
    m_analyzeVSTi->move(EditorOverlap::Place);
    m_analyzeVSTi->raise();
    m_analyzeVSTi->show();
}

AnalyzeVSTi *EditorMainWindow::analyzeVSTi() const
{
    return static_cast<AnalyzeVSTi *>(m_analyzeVSTi.data());
}
