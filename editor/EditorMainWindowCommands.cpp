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
#include "editor/EditorLibrary.h"
#include "editor/EditorPaths.h"
#include "editor/EditorTemplate.h"
#include "editor/SaveAs.h"
#include "editor/Setup.h"
#include "editor/UrlOpener.h"
#include "vsti/VSTiInfo.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString DAWNameKey = QStringLiteral("DAWName");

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
    m_actionSaveBank = addCommand(file, actionSaveBank, keySaveBank, &EditorMainWindow::fileSaveBank);
    m_actionSaveBankAs = addCommand(file, actionSaveBankAs, keySaveBankAs, &EditorMainWindow::fileSaveBankAs);
    file->addSeparator();
    m_actionNewBank = addCommand(file, actionNewBank, keyNewBank, &EditorMainWindow::fileNewBank);
    m_actionImport = addCommand(file, actionImport, keyImport, &EditorMainWindow::fileImport);
    m_actionExport = addCommand(file, actionExport, keyExport, &EditorMainWindow::fileExport);
    m_actionDuplicateBank = addCommand(file, actionDuplicateBank, keyDuplicateBank, &EditorMainWindow::fileDuplicateBank);
    m_actionDeleteBank = addCommand(file, actionDeleteBank, keyDeleteBank, &EditorMainWindow::fileDeleteBank);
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
    m_actionCopy = addCommand(edit, actionCopy, keyCopy, &EditorMainWindow::editCopy);
    m_actionPaste = addCommand(edit, actionPaste, keyPaste, &EditorMainWindow::editPaste);
    edit->addSeparator();
    m_actionInitializeTemplate = addCommand(edit, actionInitializeTemplate, keyInitializeTemplate, &EditorMainWindow::editInitializeTemplate);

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
    const bool libraryPage = m_currentPage == LibraryPage && m_libraryPage;
    m_actionSaveBankAs->setEnabled(templatePage && m_api->bankCount() < EditorLibrary::MaxBanks);
    m_menuVSTiDatabase->setEnabled(isScannableHost(m_chosenHostName));
    m_actionNewBank->setEnabled(libraryPage && m_libraryPage->canAddBank());
    m_actionImport->setEnabled(libraryPage && m_libraryPage->canAddBank());
    m_actionExport->setEnabled(libraryPage && m_libraryPage->hasSelection());
    m_actionDuplicateBank->setEnabled(libraryPage && m_libraryPage->canDuplicateBank());
    m_actionDeleteBank->setEnabled(libraryPage && m_libraryPage->canDeleteBank());
    m_actionCopy->setEnabled((libraryPage && m_libraryPage->hasSelection())
                             || (templatePage && m_templatePage->canCopy()));
    m_actionPaste->setEnabled((libraryPage && m_libraryPage->canPaste())
                              || (templatePage && m_templatePage->canPaste()));
    m_actionSaveBank->setEnabled(templatePage && m_templatePage->canSaveBank());
    m_actionInitializeTemplate->setEnabled(templatePage && m_templatePage->canInitializeTemplate());
}

// ---- Commands ----

void EditorMainWindow::fileSaveBankAs()
{
    if (m_currentPage != TemplatePage || m_api->bankCount() >= EditorLibrary::MaxBanks || m_overlayCount > 0)
        return;
    if (!m_saveAs)
        m_saveAs = new SaveAs(this);
    m_saveAs->setPalette(palette());
    m_saveAs->setAttribute(Qt::WA_DeleteOnClose);
    m_saveAs->move(EditorOverlap::Place);
    m_saveAs->raise();
    m_saveAs->show();
}

bool EditorMainWindow::onLibraryPage() const
{
    return m_currentPage == LibraryPage && m_libraryPage;
}

void EditorMainWindow::fileNewBank()
{
    if (onLibraryPage() && m_libraryPage->canAddBank())
        m_libraryPage->newBank();
}

void EditorMainWindow::fileImport()
{
    if (onLibraryPage() && m_libraryPage->canAddBank())
        m_libraryPage->importBank();
}

void EditorMainWindow::fileExport()
{
    if (onLibraryPage() && m_libraryPage->hasSelection())
        m_libraryPage->exportBank();
}

void EditorMainWindow::fileDuplicateBank()
{
    if (onLibraryPage() && m_libraryPage->canDuplicateBank())
        m_libraryPage->duplicateBank();
}

void EditorMainWindow::fileDeleteBank()
{
    if (!onLibraryPage() || !m_libraryPage->canDeleteBank() || m_overlayCount > 0)
        return;
    m_bankNameNotifier->setIndex(m_libraryPage->selectedBank(), 0);
    const QString name = m_bankNameNotifier->stringValue();
    if (!m_deleteBank) {
        auto *overlay = new DeleteBank(this, name);
        connect(overlay, &DeleteBank::confirmed, this, &EditorMainWindow::deleteBank);
        connect(overlay, &QObject::destroyed, this, &EditorMainWindow::modalDialogClosed);
        m_deleteBank = overlay;
    }
    m_libraryPage->setShortcutsEnabled(false, false);
    m_deleteBank->setAttribute(Qt::WA_DeleteOnClose);
    m_deleteBank->move(EditorOverlap::Place);
    m_deleteBank->raise();
    m_deleteBank->show();
}

void EditorMainWindow::deleteBank()
{
    if (onLibraryPage() && m_libraryPage->canDeleteBank())
        m_libraryPage->deleteSelectedBank();
}

void EditorMainWindow::fileSaveBank()
{
    if (m_currentPage == TemplatePage && m_templatePage->canSaveBank())
        m_templatePage->saveBank();
}

void EditorMainWindow::editCopy()
{
    if (onLibraryPage() && m_libraryPage->hasSelection())
        m_libraryPage->copyTemplate();
    else if (m_currentPage == TemplatePage)
        m_templatePage->copyKnob();
}

void EditorMainWindow::editPaste()
{
    if (onLibraryPage() && m_libraryPage->canPaste())
        m_libraryPage->pasteTemplate();
    else if (m_currentPage == TemplatePage && m_templatePage->canPaste())
        m_templatePage->pasteKnob();
}

void EditorMainWindow::editInitializeTemplate()
{
    if (m_currentPage == TemplatePage)
        m_templatePage->initializeTemplate();
}

void EditorMainWindow::fileSetup()
{
    if (m_overlayCount > 0)
        return;
    if (!m_setup) {
        m_setup = new Setup(this);
        connect(m_setup, &QObject::destroyed, this, &EditorMainWindow::modalDialogClosed);
    }
    m_libraryPage->setShortcutsEnabled(false, false);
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
    const QString path = programFilePath(m_programFolder.path(), EditorConstants::manualFileName);
    if (QFileInfo::exists(path) && UrlOpener::open(QUrl::fromLocalFile(path)))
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
    m_libraryPage->setShortcutsEnabled(false, false);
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
    m_libraryPage->setShortcutsEnabled(false, false);
    m_closeConfirm->setPalette(palette());
    m_closeConfirm->setAttribute(Qt::WA_DeleteOnClose);
    m_closeConfirm->move(EditorOverlap::Place);
    m_closeConfirm->raise();
    m_closeConfirm->show();
    repaint();
}

SaveAs *EditorMainWindow::saveAs() const
{
    return static_cast<SaveAs *>(m_saveAs.data());
}

CloseConfirm *EditorMainWindow::closeConfirm() const
{
    return static_cast<CloseConfirm *>(m_closeConfirm.data());
}

DeleteBank *EditorMainWindow::deleteBankConfirmation() const
{
    return static_cast<DeleteBank *>(m_deleteBank.data());
}

Setup *EditorMainWindow::setup() const
{
    return static_cast<Setup *>(m_setup.data());
}

About *EditorMainWindow::about() const
{
    return static_cast<About *>(m_about.data());
}

// ---- Services ----

void EditorMainWindow::applySetup(const QString &dawName)
{
    const QString previous = m_chosenHostName;
    m_chosenHostName = m_hostList.contains(dawName) ? dawName : QString();
    m_settings.setValue(DAWNameKey, m_chosenHostName);
    m_menuVSTiDatabase->setEnabled(isScannableHost(m_chosenHostName));
    m_templatePage->updateDAW();
    // "Other" (or no host) has no instruments to scan.
    if (m_chosenHostName == EditorConstants::dawNameOther)
        m_libraryPage->updateDAW();
    else if (isScannableHost(m_chosenHostName) && m_chosenHostName != previous)
        showAnalyzeVSTi();
}
