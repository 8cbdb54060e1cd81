// The main window's menus and the commands behind them, the services the
// overlays call on it (working folder, unique bank names, the host choice)
// and the command overlays it opens.
#include "editor/EditorMainWindow.h"

#include "controls/CSimpleNotifier.h"
#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/About.h"
#include "editor/AnalyzeVSTi.h"
#include "editor/CloseConfirm.h"
#include "editor/DeleteBank.h"
#include "editor/SaveAs.h"
#include "editor/Setup.h"
#include "vsti/VSTiInfo.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString WorkingFolderKey = QStringLiteral("WorkingFolder");
const QString DAWNameKey = QStringLiteral("DAWName");
constexpr int FirstUserBank = 4;
constexpr int MaxBankCount = 128;
constexpr int BankNameLength = 18;

bool isScannableHost(const QString &name)
{
    return !name.isEmpty() && name != EditorConstants::dawNameOther;
}

} // namespace

// ---- Menus ----

QAction *EditorMainWindow::addCommand(QMenu *menu, const QString &text, const QKeySequence &keys,
                                      void (EditorMainWindow::*slot)())
{
    QAction *action = menu->addAction(text);
    action->setShortcut(keys);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

void EditorMainWindow::buildMenus()
{
    using namespace EditorConstants;
    QMenu *file = m_menuBar->addMenu(menuFile);
    file->setFont(font());
    // Entries without a slot belong to a page that connects them.
    m_actionSaveBank = addCommand(file, actionSaveBank, keySaveBank, nullptr);
    m_actionSaveBankAs = addCommand(file, actionSaveBankAs, keySaveBankAs, &EditorMainWindow::fileSaveBankAs);
    file->addSeparator();
    m_actionNewBank = addCommand(file, actionNewBank, keyNewBank, nullptr);
    m_actionImport = addCommand(file, actionImport, keyImport, nullptr);
    m_actionExport = addCommand(file, actionExport, keyExport, nullptr);
    m_actionDuplicateBank = addCommand(file, actionDuplicateBank, keyDuplicateBank, nullptr);
    m_actionDeleteBank = addCommand(file, actionDeleteBank, keyDeleteBank, nullptr);
    file->addSeparator();
    addCommand(file, actionSetup, keySetup, &EditorMainWindow::fileSetup);
    // The submenu is switched as a widget: its entry then stays off while
    // the menu bar goes off and on again around an overlay.
    m_menuVSTiDatabase = file->addMenu(menuVSTiDatabase);
    m_menuVSTiDatabase->setFont(font());
    addCommand(m_menuVSTiDatabase, actionFullScan, keyFullScan, &EditorMainWindow::fileVSTiDatabaseFullScan);
    addCommand(m_menuVSTiDatabase, actionUpdate, keyUpdate, &EditorMainWindow::fileVSTiDatabaseUpdate);

    QMenu *edit = m_menuBar->addMenu(menuEdit);
    edit->setFont(font());
    m_actionCopy = addCommand(edit, actionCopy, keyCopy, nullptr);
    m_actionPaste = addCommand(edit, actionPaste, keyPaste, nullptr);
    edit->addSeparator();
    m_actionInitializeTemplate = addCommand(edit, actionInitializeTemplate, keyInitializeTemplate, nullptr);

    QMenu *help = m_menuBar->addMenu(menuHelp);
    help->setFont(font());
    addCommand(help, actionManual, keyManual, &EditorMainWindow::helpManual);
    addCommand(help, actionAbout, keyAbout, &EditorMainWindow::helpAbout);
}

void EditorMainWindow::updatesMenuEnabled()
{
    if (!m_actionSaveBankAs)
        return;
    const bool templatePage = m_currentPage == TemplatePage;
    m_actionSaveBankAs->setEnabled(templatePage && m_api->bankCount() < MaxBankCount);
    m_menuVSTiDatabase->setEnabled(isScannableHost(m_chosenHostName));
    // The entries of the pages' own commands stay off until their page connects them.
    for (QAction *action : {m_actionSaveBank, m_actionNewBank, m_actionImport, m_actionExport, m_actionDuplicateBank,
                            m_actionDeleteBank, m_actionCopy, m_actionPaste, m_actionInitializeTemplate})
        action->setEnabled(false);
}

// ---- Commands ----

void EditorMainWindow::fileSaveBankAs()
{
    if (m_currentPage != TemplatePage || m_api->bankCount() >= MaxBankCount || m_overlayCount > 0)
        return;
    if (!m_saveAs)
        m_saveAs = new SaveAs(this);
    m_saveAs->setPalette(palette());
    m_saveAs->setAttribute(Qt::WA_DeleteOnClose);
    m_saveAs->move(EditorOverlap::Place);
    m_saveAs->raise();
    m_saveAs->show();
}

void EditorMainWindow::fileSetup()
{
    if (m_overlayCount > 0)
        return;
    if (!m_setup) {
        m_setup = new Setup(this);
        connect(m_setup, &QObject::destroyed, this, &EditorMainWindow::modalDialogClosed);
    }
    m_setup->setAttribute(Qt::WA_DeleteOnClose);
    m_setup->move(EditorOverlap::Place);
    m_setup->raise();
    m_setup->show();
}

void EditorMainWindow::fileVSTiDatabaseFullScan()
{
    m_vstiInfo->resetForFullScan();
    showAnalyzeVSTi();
}

void EditorMainWindow::fileVSTiDatabaseUpdate()
{
    m_vstiInfo->resetForUpdate();
    showAnalyzeVSTi();
}

void EditorMainWindow::helpManual()
{
    const QString path = m_programFolder.filePath(EditorConstants::manualFileName);
    if (QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    const QString text = path.isEmpty()
        ? QStringLiteral("Failed to load help document.\nPlease try re-installing the package.")
        : QStringLiteral("Failed to load \"%1\" help document.\nPlease try re-installing the package.").arg(path);
    warning(text, EditorConstants::applicationTitle, QMessageBox::Ok);
}

void EditorMainWindow::helpAbout()
{
    if (m_overlayCount > 0)
        return;
    if (!m_about) {
        m_about = new About(this);
        connect(m_about, &QObject::destroyed, this, &EditorMainWindow::modalDialogClosed);
    }
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    m_about->move(EditorOverlap::Place);
    m_about->raise();
    m_about->show();
}

void EditorMainWindow::showCloseConfirm()
{
    if (!m_closeConfirm) {
        m_closeConfirm = new CloseConfirm(this);
        connect(m_closeConfirm, &QObject::destroyed, this, &EditorMainWindow::modalDialogClosed);
    }
    m_closeConfirm->setPalette(palette());
    m_closeConfirm->setAttribute(Qt::WA_DeleteOnClose);
    m_closeConfirm->move(EditorOverlap::Place);
    m_closeConfirm->raise();
    m_closeConfirm->show();
    repaint();
}

SaveAs *EditorMainWindow::saveAs() const
{
    return m_saveAs;
}

CloseConfirm *EditorMainWindow::closeConfirm() const
{
    return m_closeConfirm;
}

DeleteBank *EditorMainWindow::deleteBankConfirmation() const
{
    return m_deleteBank;
}

Setup *EditorMainWindow::setup() const
{
    return m_setup;
}

About *EditorMainWindow::about() const
{
    return m_about;
}

// ---- Services ----

void EditorMainWindow::applySetup(const QString &dawName)
{
    const QString previous = m_chosenHostName;
    m_chosenHostName = m_hostList.contains(dawName) ? dawName : QString();
    m_settings.setValue(DAWNameKey, m_chosenHostName);
    m_menuVSTiDatabase->setEnabled(isScannableHost(m_chosenHostName));
    // "Other" (or no host) has no instruments to scan.
    if (isScannableHost(m_chosenHostName) && m_chosenHostName != previous)
        showAnalyzeVSTi();
}

QString EditorMainWindow::workingFolder() const
{
    const QString stored = m_settings.value(WorkingFolderKey).toString();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void EditorMainWindow::setWorkingFolder(const QString &filePath)
{
    const QFileInfo folder(QFileInfo(filePath).absolutePath());
    if (folder.isDir())
        m_settings.setValue(WorkingFolderKey, folder.absoluteFilePath());
}

QString EditorMainWindow::uniqueBankName(int bank) const
{
    const auto nameOf = [this](int index) {
        return m_api->stringValue(MemAddress(index, MemAddress::BankNameItem, -1, -1));
    };
    QStringList names;
    const int count = std::min(m_api->bankCount(), MaxBankCount);
    for (int index = FirstUserBank; index < count; ++index) {
        const RangedInt *available = m_api->bankAvailable(index);
        if (index != bank && available && available->value() != 0)
            names.append(nameOf(index));
    }
    const QString name = nameOf(bank);
    if (!names.contains(name))
        return name;
    for (int number = 2;; ++number) {
        const QString suffix = QLatin1Char('_') + QString::number(number);
        const QString candidate = name.left(BankNameLength - suffix.size()) + suffix;
        if (!names.contains(candidate))
            return candidate;
    }
}
