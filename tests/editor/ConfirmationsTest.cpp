// Save As, the close confirmation's save, the overwrite panel, Delete Bank
// and the notices on the real main window, driven by key and button as the
// user does.
#include "OverlayFixture.h"

#include "controls/CListView.h"
#include "controls/CSpinButton.h"
#include "editor/overlays/About.h"
#include "editor/overlays/CloseConfirm.h"
#include "editor/overlays/DeleteBank.h"
#include "editor/overlays/OverlayHost.h"
#include "editor/overlays/OverwriteConfirm.h"
#include "editor/overlays/SaveAs.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/pages/EditorTemplate.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/UserPointer.h"

#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>

#include <optional>

namespace {

using ConfirmationsTest = OverlayFixture;

// Sorted by name, so lists taken before and after a save can be compared directly. A folder that
// does not exist gives an empty list.
QStringList userBankFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("UserBank*.xml")}, QDir::Files, QDir::Name);
}

} // namespace

// Follows bank 0 through Save As under a name not used before. A new user bank is added, and bank
// 0 takes over its name and file and from then on stands for it, so a later Save goes there.
TEST_F(ConfirmationsTest, SaveAsANewNameMakesAUserBankWithItsOwnFile)
{
    EditorMainWindow &w = openActive();
    editCurrentBank();
    ASSERT_EQ(editFlag(), 1);
    const int banksBefore = api->bankCount();

    w.fileSaveBankAs();
    SaveAs *saveAs = w.overlays().find<SaveAs>(OverlayKind::SaveAs);
    ASSERT_NE(saveAs, nullptr);
    EXPECT_FALSE(w.menuBar()->isEnabled());
    EXPECT_EQ(saveAs->editBankName->text(), bankName(0));
    // The whole name is selected and the field has the focus, so typing replaces the old name at
    // once; the failed-save test below types in this way.
    EXPECT_EQ(saveAs->editBankName->selectedText(), bankName(0));
    EXPECT_TRUE(saveAs->editBankName->hasFocus());

    // Trailing blanks do not make a name, yet stay in the one saved.
    saveAs->editBankName->setText(QStringLiteral("Live Set  "));
    QTest::mouseClick(saveAs->btnOK, Qt::LeftButton);
    ASSERT_TRUE(waitForNoOverlay());

    ASSERT_EQ(api->bankCount(), banksBefore + 1);
    // New banks are added at the end, so the old count is the number of the new bank.
    const int bank = banksBefore;
    EXPECT_EQ(bankName(bank), "Live Set  ");
    EXPECT_EQ(bankName(0), "Live Set  ");
    const QStringList files = userBankFiles(dataFolder());
    ASSERT_EQ(files.size(), 1);
    // The braces hold 36 characters, hexadecimal digits in lower case and dashes, which is the
    // length of a UUID: 32 digits and 4 dashes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^UserBank\\{[0-9a-f-]{36}\\}\\.xml$")).match(files.first()).hasMatch())
        << files.first().toStdString();
    EXPECT_EQ(QFileInfo(fileName(0)).fileName(), files.first());
    EXPECT_EQ(fileName(bank), fileName(0));
    EXPECT_EQ(editFlag(), 0);
    EXPECT_EQ(w.context().sourceBank(), bank);
    EXPECT_TRUE(w.menuBar()->isEnabled());
    EXPECT_TRUE(messages.isEmpty());
}

// Goes through the panel three times: No by its letter, No by Escape, and Yes by Return. The first
// two must leave Save As open with the edit unsaved; the third writes bank 0 over the existing
// bank without adding one.
TEST_F(ConfirmationsTest, SaveAsAnExistingNameAsksBeforeOverwriting)
{
    EditorMainWindow &w = openActive();
    const int existing = addUserBank(QStringLiteral("Live Set"));
    const QString existingFile = fileName(existing);
    editCurrentBank();
    const int banksBefore = api->bankCount();

    w.fileSaveBankAs();
    SaveAs *saveAs = w.overlays().find<SaveAs>(OverlayKind::SaveAs);
    ASSERT_NE(saveAs, nullptr);
    // Names are compared with case: this one is new, but it is not saved here.
    saveAs->editBankName->setText(QStringLiteral("live set"));
    // Changing the text does not bring up the panel; the question comes with OK.
    EXPECT_EQ(saveAs->overwritePanel(), nullptr);
    saveAs->editBankName->setText(QStringLiteral("Live Set"));
    QTest::mouseClick(saveAs->btnOK, Qt::LeftButton);
    OverwriteConfirm *panel = saveAs->overwritePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->txtMessage->text(), "Overwrite Live Set ?");
    // The position is relative to the panel's parent widget and not to the screen.
    EXPECT_EQ(panel->pos(), QPoint(59, 75));

    // No (by its key) goes back to the name field; nothing is saved.
    press(panel, Qt::Key_N);
    // The panel disappears in a later turn of the event loop, so its end is waited for before
    // focus and overlay are checked.
    ASSERT_TRUE(waitFor([&] { return saveAs->overwritePanel() == nullptr; }));
    EXPECT_TRUE(saveAs->editBankName->hasFocus());
    EXPECT_EQ(w.overlays().find<SaveAs>(OverlayKind::SaveAs), saveAs);
    EXPECT_EQ(editFlag(), 1);

    // Escape in the panel is its No too, not the overlay's Close.
    QTest::mouseClick(saveAs->btnOK, Qt::LeftButton);
    ASSERT_NE(saveAs->overwritePanel(), nullptr);
    // Sent to the panel itself. If the key went on to the overlay behind it, Save As would close
    // too, which the check below would show.
    press(saveAs->overwritePanel(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return saveAs->overwritePanel() == nullptr; }));
    EXPECT_EQ(w.overlays().find<SaveAs>(OverlayKind::SaveAs), saveAs);

    // Return in the panel is its Yes: bank 0 goes over the bank and its file.
    QTest::mouseClick(saveAs->btnOK, Qt::LeftButton);
    ASSERT_NE(saveAs->overwritePanel(), nullptr);
    press(saveAs->overwritePanel(), Qt::Key_Return);
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_EQ(api->bankCount(), banksBefore);
    // Bank 0 now names the file of the bank it was saved over, so no second file comes into being;
    // the file count at the end confirms this.
    EXPECT_EQ(fileName(0), existingFile);
    EXPECT_EQ(w.context().sourceBank(), existing);
    EXPECT_EQ(editFlag(), 0);
    const MemAddress cc(existing, 0, 0, MemAddress::CcNumberItem);
    EXPECT_EQ(api->valueCell(cc)->value(), api->valueCell(MemAddress(0, 0, 0, MemAddress::CcNumberItem))->value());
    // The file holds the edit: read back into a fresh bank.
    const int check = api->newBank();
    // The comparison above covers memory alone and would hold even if nothing had been written.
    // Loading the file into an empty bank proves that the edit reached the disk.
    ASSERT_TRUE(api->loadBankFile(check, existingFile));
    EXPECT_EQ(api->valueCell(MemAddress(check, 0, 0, MemAddress::CcNumberItem))->value(),
              api->valueCell(cc)->value());
    EXPECT_EQ(userBankFiles(dataFolder()).size(), 1);
}

// First checks what can be typed, then who gets the Return key. The name field takes Return while
// it has the focus; after that the key belongs to OK, and Escape to the overlay.
TEST_F(ConfirmationsTest, TheNameFieldKeepsReturnAndTakesOnlyBankNameCharacters)
{
    EditorMainWindow &w = openActive();
    w.fileSaveBankAs();
    SaveAs *saveAs = w.overlays().find<SaveAs>(OverlayKind::SaveAs);
    ASSERT_NE(saveAs, nullptr);
    int oks = 0;
    QObject::connect(saveAs->btnOK, &QAbstractButton::clicked, [&] { ++oks; });

    // Only the bank-name characters, at most 18 of them.
    saveAs->editBankName->clear();
    QTest::keyClicks(saveAs->editBankName, QStringLiteral("A/b\\c*d:e\"f~g_{1}"));
    // Six characters are refused: the slash, the backslash, the asterisk, the colon, the quote and
    // the tilde. The 11 that remain leave room for 7 more, so of the nine digits typed next
    // "2345678" is kept and "90" is dropped.
    EXPECT_EQ(saveAs->editBankName->text(), "Abcdefg_{1}");
    QTest::keyClicks(saveAs->editBankName, QStringLiteral("234567890"));
    EXPECT_EQ(saveAs->editBankName->text(), "Abcdefg_{1}2345678");

    // Blanks only: no OK.
    saveAs->editBankName->setText(QStringLiteral("   "));
    // isVisibleTo() tells whether the button itself was hidden, whatever the state of the overlay
    // around it.
    EXPECT_FALSE(saveAs->btnOK->isVisibleTo(saveAs));
    saveAs->editBankName->setText(QStringLiteral(" x "));
    EXPECT_TRUE(saveAs->btnOK->isVisibleTo(saveAs));

    // While the field has the focus, Return only ends the edit there.
    ASSERT_TRUE(saveAs->editBankName->hasFocus());
    press(saveAs->editBankName, Qt::Key_Return);
    EXPECT_EQ(oks, 0);
    EXPECT_EQ(w.overlays().find<SaveAs>(OverlayKind::SaveAs), saveAs);
    EXPECT_FALSE(saveAs->editBankName->hasFocus());
    // The blanks around the name stay: ending the edit does not trim the text.
    EXPECT_EQ(saveAs->editBankName->text(), " x ");

    // Now Return is OK's; with blanks only it reaches the hidden OK, which saves nothing.
    const int banksBefore = api->bankCount();
    saveAs->editBankName->setText(QStringLiteral("  "));
    press(saveAs, Qt::Key_Return);
    // The hidden button is still clicked, so hiding it does not prevent a save. The click has to
    // check the name itself, as the unchanged bank count shows.
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(api->bankCount(), banksBefore);
    EXPECT_EQ(w.overlays().find<SaveAs>(OverlayKind::SaveAs), saveAs);

    // Escape closes the overlay once the field has let go of the focus.
    press(saveAs, Qt::Key_Escape);
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_EQ(api->bankCount(), banksBefore);
}

// Unlike the close confirmation, Save As goes away after a failure. The message is then the user's
// sign that nothing was saved, and the edit flag keeps the window asking before it closes.
TEST_F(ConfirmationsTest, AFailedSaveIsReportedAndSaveAsStillCloses)
{
    EditorMainWindow &w = openActive();
    editCurrentBank();
    // The data folder cannot hold files: a plain file stands in its place.
    QDir(dataFolder()).removeRecursively();
    write(dataFolder(), "not a folder");

    w.fileSaveBankAs();
    ASSERT_NE(w.overlays().find<SaveAs>(OverlayKind::SaveAs), nullptr);
    w.overlays().find<SaveAs>(OverlayKind::SaveAs)->editBankName->setText(QStringLiteral("Live Set"));
    QTest::mouseClick(w.overlays().find<SaveAs>(OverlayKind::SaveAs)->btnOK, Qt::LeftButton);
    ASSERT_TRUE(waitForNoOverlay());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().icon, QMessageBox::Critical);
    EXPECT_EQ(messages.first().title, "QZ Editor");
    EXPECT_FALSE(messages.first().text.isEmpty());
    EXPECT_EQ(editFlag(), 1) << "a failed save leaves bank 0 marked edited";
}

// A save of bank 0 under another name that fails leaves bank 0 as it was:
// its name (the BANK display), its file and the user bank it stands for, so
// that the next Save writes the bank it was opened from, under its own name,
// into its own file.
TEST_F(ConfirmationsTest, AFailedSaveUnderAnotherNameLeavesBankZeroAsItWas)
{
    // Covers all four cases, by Save As or by closing, into a new bank or over an existing one.
    // Each opens "Keep Me" from the library, edits it, lets a save as "Other Name" fail, checks
    // that bank 0 still belongs to "Keep Me", and then saves it there. Window, api and folder are
    // made anew for each case.
    UserPointer::WarningGuard guard;
    const auto center = [](QWidget *widget) { return widget->rect().center(); };
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const MemAddress currentCc(0, 0, 0, MemAddress::CcNumberItem);
    const struct {
        const char *what;
        bool closing;   // the close confirmation's Yes instead of Save As
        bool overwrite; // over the user bank "Other Name", made read-only
    } cases[] = {
        {"Save As, a new bank on a full disk", false, false},
        {"Save As over a read-only bank", false, true},
        {"closing, a new bank on a full disk", true, false},
        {"closing, over a read-only bank", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        EditorMainWindow &w = openActive();
        EditorTemplate &page = *w.templatePage();
        const int keep = addUserBank(QStringLiteral("Keep Me"));
        const QString keepFile = fileName(keep);
        // Without overwriting there is no second bank and the number stays -1. An address is still
        // built from it below, but each read through that address depends on c.overwrite.
        const int other = c.overwrite ? addUserBank(QStringLiteral("Other Name")) : -1;
        const QString otherFile = c.overwrite ? fileName(other) : QString();
        const QByteArray otherBytes = c.overwrite ? read(otherFile) : QByteArray();
        const MemAddress otherCc(other, 0, 0, MemAddress::CcNumberItem);
        const int otherCcBefore = c.overwrite ? api->valueCell(otherCc)->value() : 0;

        // "Keep Me" opened from the library, and edited.
        UserPointer::click(page.btnLibrary, center(page.btnLibrary));
        EditorLibrary &library = *w.libraryPage();
        ASSERT_EQ(w.currentPage(), EditorMainWindow::LibraryPage);
        // Clicks the middle of the row that stands for the bank, as rows and bank numbers differ.
        UserPointer::click(library.listBank, library.listBank->rowRect(library.rowToBank().indexOf(keep)).center());
        UserPointer::click(library.btnOK, center(library.btnOK));
        ASSERT_EQ(w.currentPage(), EditorMainWindow::TemplatePage);
        ASSERT_EQ(w.context().sourceBank(), keep);
        UserPointer::click(page.knobButton(0), center(page.knobButton(0)));
        // One step up on the first knob of the first template is the edit. Its value is kept and
        // looked for in the file at the end.
        UserPointer::click(page.spinCCNumber->upperButton(), center(page.spinCCNumber->upperButton()));
        ASSERT_EQ(editFlag(), 1);
        const int editedCc = api->valueCell(currentCc)->value();
        // Taken after all setup and before the failing save, so a file left half written or added
        // by mistake makes the lists differ.
        const QStringList filesBefore = userBankFiles(dataFolder());

        QString expected = QStringLiteral("Failed in the file writing.");
        std::optional<FileSizeLimit> fullDisk;
        if (c.overwrite) {
            // The file can still be read but not written, so the save over it must fail, with a
            // message that names the file.
            ASSERT_TRUE(QFile::setPermissions(otherFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            expected = "The bank file " + otherFile + " is read-only. The bank cannot be saved into it.";
        } else {
            // Put in force as late as this so that the banks above could be written. A whole bank
            // file does not fit into 1024 bytes, so writing the new one breaks off.
            fullDisk.emplace(1024);
            ASSERT_TRUE(fullDisk->isActive());
        }
        // Both overlays are handled through their common base, so typing the name, pressing the
        // button and answering the panel are the same steps for Save As and for closing.
        BankNameOverlap *overlay = nullptr;
        QAbstractButton *accept = nullptr;
        if (c.closing) {
            UserPointer::click(w.btnWindowClose, center(w.btnWindowClose));
            auto *confirm = w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm);
            ASSERT_NE(confirm, nullptr);
            overlay = confirm;
            accept = confirm->btnYes;
        } else {
            w.fileSaveBankAs();
            auto *saveAs = w.overlays().find<SaveAs>(OverlayKind::SaveAs);
            ASSERT_NE(saveAs, nullptr);
            overlay = saveAs;
            accept = saveAs->btnOK;
        }
        // The name typed over bank 0's, which the field holds all selected.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Other Name"));
        UserPointer::click(accept, center(accept));
        if (c.overwrite) {
            // The panel comes up just in the cases where "Other Name" exists; in the others the
            // click already leads to the save.
            ASSERT_NE(overlay->overwritePanel(), nullptr);
            press(overlay->overwritePanel(), Qt::Key_Return);
        }
        if (c.closing) {
            // After a failure the close confirmation stays open while Save As closes, so here it
            // has to be cancelled before the overlays can be waited for.
            ASSERT_TRUE(waitFor([&] { return overlay->overwritePanel() == nullptr; }));
            EXPECT_TRUE(w.isVisible());
            // Also makes the cast below valid: the pointer held is still the open confirmation.
            ASSERT_EQ(w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm), overlay);
            auto *confirm = static_cast<CloseConfirm *>(overlay);
            UserPointer::click(confirm->btnCancel, center(confirm->btnCancel));
        }
        ASSERT_TRUE(waitForNoOverlay());
        // Lifted here because the Ctrl+S further down has to be able to write.
        fullDisk.reset();

        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().icon, QMessageBox::Critical);
        EXPECT_EQ(messages.first().text, expected);
        // Lets pending updates run, so that the bank display is checked in its final state and not
        // just before a late change.
        returnToEventLoop();
        EXPECT_EQ(page.txtBankName->text(), "[Keep Me]");
        EXPECT_EQ(bankName(0), "Keep Me");
        EXPECT_EQ(fileName(0), keepFile);
        EXPECT_EQ(w.context().sourceBank(), keep);
        EXPECT_EQ(editFlag(), 1);
        // No new file was added and none was lost, which includes a partly written one in the
        // cases with the full disk.
        EXPECT_EQ(userBankFiles(dataFolder()), filesBefore);
        if (c.overwrite) {
            EXPECT_EQ(read(otherFile), otherBytes);
            EXPECT_EQ(bankName(other), "Other Name");
            EXPECT_EQ(api->valueCell(otherCc)->value(), otherCcBefore) << "the bank not overwritten in memory either";
        }

        // Save (Ctrl+S) writes the edit back where it came from.
        press(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_S, Qt::ControlModifier);
        // Still the one message of the failed save, so this save went through without an error.
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(editFlag(), 0);
        const int probe = api->newBank();
        // Read from the file into a fresh bank, because the banks in memory could agree even if
        // the file had not been written.
        ASSERT_TRUE(api->loadBankFile(probe, keepFile));
        EXPECT_EQ(bankName(probe), "Keep Me");
        EXPECT_EQ(api->valueCell(MemAddress(probe, 0, 0, MemAddress::CcNumberItem))->value(), editedCc);
        EXPECT_EQ(userBankFiles(dataFolder()), filesBefore);
        if (c.overwrite) {
            EXPECT_EQ(read(otherFile), otherBytes);
        }

        window.reset();
        api.reset();
        QDir(dataFolder()).removeRecursively();
    }
    EXPECT_TRUE(guard.warnings().isEmpty()) << qPrintable(guard.warnings().join('\n'));
}

// Tries six ways to answer the overlay, three that confirm and three that do not. It is opened
// directly and not through the menu command, so no bank is deleted and the signal is the whole
// result.
TEST_F(ConfirmationsTest, DeleteBankAsksWithTheNameAndOnlyYesConfirms)
{
    EditorMainWindow &w = openActive();
    const struct {
        const char *how;
        int key;          // pressed in the overlay, or 0
        bool clickClose;  // the title bar's close button instead
        bool confirmed;
    } cases[] = {
        {"Yes by Return", Qt::Key_Return, false, true},
        {"Yes by Enter", Qt::Key_Enter, false, true},
        {"Yes by its letter", Qt::Key_Y, false, true},
        {"No by its letter", Qt::Key_N, false, false},
        {"Escape", Qt::Key_Escape, false, false},
        {"Close", 0, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // The host is given a function that makes the overlay, not a finished one. The guarded
        // pointer turns null when the overlay is destroyed, which is what the wait below looks
        // for.
        QPointer<DeleteBank> overlay = static_cast<DeleteBank *>(w.overlays().open(
            OverlayKind::DeleteBank, [&] { return new DeleteBank(w.context(), &w, QStringLiteral("My Bank")); }));
        ASSERT_FALSE(overlay.isNull());
        EXPECT_EQ(overlay->txtMessage->text(), "Delete My Bank ?");
        QSignalSpy confirmed(overlay.data(), &DeleteBank::confirmed);
        if (c.clickClose)
            QTest::mouseClick(overlay->btnClose, Qt::LeftButton);
        else
            press(overlay, c.key);
        ASSERT_TRUE(waitFor([&] { return overlay.isNull(); }, 2000));
        // The spy outlives the overlay, so the count can be read after it has gone. Exactly one
        // signal is expected for a Yes, so a key handled twice would fail.
        EXPECT_EQ(confirmed.size(), c.confirmed ? 1 : 0);
        // The host has to be empty again before the next round opens its own overlay.
        EXPECT_EQ(w.overlays().openCount(), 0);
    }
}

// Checks the texts and that About keeps another command overlay from opening while it is up.
TEST_F(ConfirmationsTest, AboutShowsNameAndVersionAndEscapeCloses)
{
    EditorMainWindow &w = openActive();
    w.helpAbout();
    About *about = w.overlays().find<About>(OverlayKind::About);
    ASSERT_NE(about, nullptr);
    // Compares the beginning alone, so the test does not depend on the version number.
    EXPECT_TRUE(about->txtEditorNameAndVersion->text().startsWith("QZ Editor Version "));
    EXPECT_FALSE(about->txtLegal1->text().isEmpty());
    EXPECT_FALSE(about->txtLegal2->text().isEmpty());
    // One command overlay at a time.
    w.fileSaveBankAs();
    // The request is refused while About is open, and Escape afterwards still reaches About.
    EXPECT_EQ(w.overlays().find<SaveAs>(OverlayKind::SaveAs), nullptr);
    press(about, Qt::Key_Escape);
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_EQ(w.overlays().find<About>(OverlayKind::About), nullptr);
}
