// The main window's menus and the commands behind them: the command table
// and its rules, the commands' slots and the overlays they open, and how the
// host chosen in Setup is applied.
#include "editor/EditorMainWindow.h"

#include "controls/CSimpleNotifier.h"
#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/overlays/About.h"
#include "editor/overlays/CloseConfirm.h"
#include "editor/overlays/DeleteBank.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/files/EditorPaths.h"
#include "editor/pages/EditorTemplate.h"
#include "editor/overlays/OverlayHost.h"
#include "editor/overlays/SaveAs.h"
#include "editor/overlays/Setup.h"
#include "vsti/VSTiInfo.h"

#include <QHash>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

// ---- Menus ----

void EditorMainWindow::buildMenus()
{
    using namespace EditorConstants;
    using Window = EditorMainWindow;
    // The rules below copy these two lambdas and the this pointer, not the page pointers. Each
    // call therefore reads the page shown at that moment. That matters because the constructor
    // builds the menus before it creates either page, so no rule may be called from here.
    const auto templatePage = [this] { return m_currentPage == TemplatePage; };
    const auto libraryPage = [this] { return onLibraryPage(); };
    // The command table: each entry, its slot, and the rule that enables it
    // (none: always enabled). updatesMenuEnabled applies the rules to the
    // entries; the slots ask allows(), for they are run by the pages' keys
    // and buttons too.
    const struct
    {
        // This text is also the key under which the loop finds or creates the menu, so rows that
        // share it land in the same menu.
        const QString &menu;
        const QString &text;
        QKeySequence keys;
        void (Window::*slot)();
        std::function<bool()> rule;
        bool separatorAfter;
    } table[] = {
        {menuFile, actionSaveBank, keySaveBank, &Window::fileSaveBank,
         [=] { return templatePage() && m_templatePage->canSaveBank(); }, false},
        {menuFile, actionSaveBankAs, keySaveBankAs, &Window::fileSaveBankAs,
         [=] { return templatePage() && m_templatePage->canSaveBankAs(); }, true},
        {menuFile, actionNewBank, keyNewBank, &Window::fileNewBank,
         [=] { return libraryPage() && m_libraryPage->canAddBank(); }, false},
        {menuFile, actionImport, keyImport, &Window::fileImport,
         [=] { return libraryPage() && m_libraryPage->canAddBank(); }, false},
        {menuFile, actionExport, keyExport, &Window::fileExport,
         [=] { return libraryPage() && m_libraryPage->hasSelection(); }, false},
        {menuFile, actionDuplicateBank, keyDuplicateBank, &Window::fileDuplicateBank,
         [=] { return libraryPage() && m_libraryPage->canDuplicateBank(); }, false},
        {menuFile, actionDeleteBank, keyDeleteBank, &Window::fileDeleteBank,
         [=] { return libraryPage() && m_libraryPage->canDeleteBank(); }, true},
        {menuFile, actionSetup, keySetup, &Window::fileSetup, nullptr, false},
        {menuVSTiDatabase, actionFullScan, keyFullScan, &Window::fileVSTiDatabaseFullScan, nullptr, false},
        {menuVSTiDatabase, actionUpdate, keyUpdate, &Window::fileVSTiDatabaseUpdate, nullptr, false},
        {menuEdit, actionCopy, keyCopy, &Window::editCopy,
         [=] { return (libraryPage() && m_libraryPage->hasSelection()) || (templatePage() && m_templatePage->canCopy()); },
         false},
        {menuEdit, actionPaste, keyPaste, &Window::editPaste,
         [=] { return (libraryPage() && m_libraryPage->canPaste()) || (templatePage() && m_templatePage->canPaste()); },
         true},
        {menuEdit, actionInitializeTemplate, keyInitializeTemplate, &Window::editInitialize,
         [=] { return templatePage() && m_templatePage->canInitializeTemplate(); }, false},
        {menuHelp, actionManual, keyManual, &Window::helpManual, nullptr, false},
        {menuHelp, actionAbout, keyAbout, &Window::helpAbout, nullptr, false},
    };

    // Menus come into being at the first row that names them, so the order of the table is the
    // order on screen. A File row must precede the first submenu row: the submenu is added to the
    // File menu looked up here, and that lookup would give a null pointer otherwise.
    QHash<QString, QMenu *> menus;
    for (const auto &row : table) {
        // A reference into the hash, so that the assignment below fills the new entry. The lookup
        // of the File menu uses value(), which inserts nothing and so can't move this entry.
        QMenu *&menu = menus[row.menu];
        if (!menu) {
            // The submenu is switched as a widget: its entry then stays off
            // while the menu bar goes off and on again around an overlay.
            menu = row.menu == menuVSTiDatabase ? menus.value(menuFile)->addMenu(row.menu) : m_menuBar->addMenu(row.menu);
            menu->setFont(font());
            if (row.menu == menuVSTiDatabase) {
                m_menuVSTiDatabase = menu;
                // The null action tells updatesMenuEnabled to switch the submenu itself. The null
                // slot matches no command that asks allows().
                m_commands.append({nullptr, nullptr, [this] { return m_context->hasInstrumentHost(); }});
            }
        }
        QAction *action = menu->addAction(row.text);
        action->setShortcut(row.keys);
        connect(action, &QAction::triggered, this, row.slot);
        // Entries without a rule stay out of m_commands: updatesMenuEnabled never touches them,
        // and allows() finds no row and answers true.
        if (row.rule)
            m_commands.append({action, row.slot, row.rule});
        if (row.separatorAfter)
            menu->addSeparator();
    }
}

// Asks every rule again and sets its entry to the answer, whatever the signal was. The rules
// dereference the page pointers, so nothing is done until both pages exist.
void EditorMainWindow::updatesMenuEnabled()
{
    // Pages and the context signal every change; the menus are never set by hand.
    if (!m_templatePage || !m_libraryPage)
        return;
    for (const Command &command : std::as_const(m_commands)) {
        if (command.action)
            command.action->setEnabled(command.rule());
        else
            m_menuVSTiDatabase->setEnabled(command.rule());
    }
}

// Evaluates the rule afresh instead of reading the entry's enabled state, so the answer holds even
// when the menus haven't been updated since the last change. For example, fileSaveBank is refused
// while the library page is shown, because its rule needs the template page; fileSetup has no row
// and is let through.
bool EditorMainWindow::allows(CommandSlot slot) const
{
    for (const Command &command : m_commands) {
        if (command.slot == slot)
            return command.rule();
    }
    return true;
}

bool EditorMainWindow::onLibraryPage() const
{
    return m_currentPage == LibraryPage && m_libraryPage;
}

// ---- Commands ----

void EditorMainWindow::fileSaveBankAs()
{
    if (!allows(&EditorMainWindow::fileSaveBankAs))
        return;
    m_overlays->open(OverlayKind::SaveAs, [this] { return new SaveAs(*m_context, this); });
}

void EditorMainWindow::fileNewBank()
{
    if (allows(&EditorMainWindow::fileNewBank))
        m_libraryPage->newBank();
}

void EditorMainWindow::fileImport()
{
    if (allows(&EditorMainWindow::fileImport))
        m_libraryPage->importBank();
}

void EditorMainWindow::fileExport()
{
    if (allows(&EditorMainWindow::fileExport))
        m_libraryPage->exportBank();
}

void EditorMainWindow::fileDuplicateBank()
{
    if (allows(&EditorMainWindow::fileDuplicateBank))
        m_libraryPage->duplicateBank();
}

void EditorMainWindow::fileDeleteBank()
{
    // With an overlay open, leaving here also keeps the bank name notifier where it was.
    if (!allows(&EditorMainWindow::fileDeleteBank) || m_overlays->openCount() > 0)
        return;
    // The notifier is moved to the selected bank just to read its name. The name is then copied
    // into the lambda, so the confirmation shows it even if the notifier is moved again.
    m_bankNameNotifier->setIndex(m_libraryPage->selectedBank(), 0);
    const QString name = m_bankNameNotifier->stringValue();
    m_overlays->open(OverlayKind::DeleteBank, [this, name] {
        auto *overlay = new DeleteBank(*m_context, this, name);
        connect(overlay, &DeleteBank::confirmed, this, &EditorMainWindow::deleteBank);
        return overlay;
    });
}

void EditorMainWindow::deleteBank()
{
    // Asks the rule of fileDeleteBank: deleteBank has no row of its own, so asking for its own
    // slot would always give true. The check is repeated because the page's state may have changed
    // between the question and the confirmation.
    if (allows(&EditorMainWindow::fileDeleteBank))
        m_libraryPage->deleteSelectedBank();
}

void EditorMainWindow::fileSaveBank()
{
    if (allows(&EditorMainWindow::fileSaveBank))
        m_templatePage->saveBank();
}

void EditorMainWindow::editCopy()
{
    if (!allows(&EditorMainWindow::editCopy))
        return;
    // The rule passes for either page, so the page shown decides what is copied: a template on the
    // library page, a knob on the template page. editPaste divides the same way.
    if (onLibraryPage())
        m_libraryPage->copyTemplate();
    else
        m_templatePage->copyKnob();
}

void EditorMainWindow::editPaste()
{
    if (!allows(&EditorMainWindow::editPaste))
        return;
    if (onLibraryPage())
        m_libraryPage->pasteTemplate();
    else
        m_templatePage->pasteKnob();
}

void EditorMainWindow::editInitialize()
{
    if (allows(&EditorMainWindow::editInitialize))
        m_templatePage->initializeTemplate();
}

void EditorMainWindow::fileSetup()
{
    m_overlays->open(OverlayKind::Setup, [this] {
        auto *setup = new Setup(*m_context, this);
        // The choice comes back through applySetup, which stores it and decides whether a scan is
        // due.
        connect(setup, &Setup::hostChosen, this, &EditorMainWindow::applySetup);
        return setup;
    });
}

void EditorMainWindow::fileVSTiDatabaseFullScan()
{
    // The database is reset before the scan is requested, so the scan finds it prepared. The reset
    // happens at once, even when the overlay has to wait for another to close.
    m_context->vstiInfo()->resetForFullScan();
    showAnalyzeVSTi();
}

void EditorMainWindow::fileVSTiDatabaseUpdate()
{
    m_context->vstiInfo()->resetForUpdate();
    showAnalyzeVSTi();
}

void EditorMainWindow::helpManual()
{
    const QString path = programFilePath(m_context->programFolder().path(), EditorConstants::manualFileName);
    const auto fail = [this, path](const QString &reason) {
        // Both values go into one arg() call, which replaces them in a single pass; a "%2" within
        // the path is left as it is.
        m_context->warning(QStringLiteral("Failed to load \"%1\" help document.\n%2").arg(path, reason),
                           EditorConstants::applicationTitle, QMessageBox::Ok);
    };
    if (!QFileInfo::exists(path)) {
        fail(QStringLiteral("Please try re-installing the package."));
        return;
    }
    // The manual is there: when it does not open, the package is not to blame.
    m_context->services().openUrl(QUrl::fromLocalFile(path), this, [fail](UrlOpener::Outcome outcome) {
        if (outcome != UrlOpener::Outcome::Opened)
            fail(QStringLiteral("No program on this system could open it."));
    });
}

void EditorMainWindow::helpAbout()
{
    m_overlays->open(OverlayKind::About, [this] { return new About(*m_context, this); });
}

// closeEvent calls this when the edit flag is set and then ignores the event, so the window stays
// open behind the question. The repaint draws it at once instead of at the next pass of the event
// loop.
void EditorMainWindow::showCloseConfirm()
{
    m_overlays->open(OverlayKind::CloseConfirm, [this] { return new CloseConfirm(*m_context, this); });
    repaint();
}

// ---- Services ----

void EditorMainWindow::applySetup(const QString &dawName)
{
    // Taken before setDawName replaces it; the comparison below needs the old name.
    const QString previous = m_context->dawName();
    m_context->setDawName(dawName);
    // Read back so that the decisions rest on what the context now holds, not on the argument.
    // Choosing the same instrument host again starts no scan. A different one does, and the scan's
    // finished signal then updates both pages.
    const QString chosen = m_context->dawName();
    m_templatePage->updateDAW();
    // "Other" (or no host) has no instruments to scan.
    if (!EditorContext::isInstrumentHost(chosen))
        m_libraryPage->updateDAW();
    else if (chosen != previous)
        showAnalyzeVSTi();
}
