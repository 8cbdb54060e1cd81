// The library page on the real main window: the bank list and its order,
// opening a bank into bank 0, renaming in place, the preview.
#include "LibraryFixture.h"

#include "editor/pages/BankListEntry.h"
#include "editor/overlays/RenameCaution.h"
#include "tests/support/UserPointer.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QFileInfo>
#include <QTest>
#include <QThread>

namespace {

// Looks an action up by the text of its shortcut and takes the first match. A shortcut that no
// action has is a test failure of its own, because the false returned for it would otherwise
// satisfy an EXPECT_FALSE.
bool actionEnabled(const EditorLibrary &page, const QString &keys)
{
    for (QAction *action : page.pageActions())
        if (action->shortcut().toString() == keys)
            return action->isEnabled();
    ADD_FAILURE() << "no action for " << keys.toStdString();
    return false;
}

} // namespace

TEST(BankListEntryTest, OrdersByFoldedNameThenByCaseThenByFileAge)
{
    // Fixed times keep the cases independent of the clock; the two files are a minute apart.
    const QDateTime early(QDate(2024, 1, 1), QTime(10, 0));
    const QDateTime late = early.addSecs(60);
    struct Case
    {
        BankListEntry a, b;
        bool aFirst;
    } cases[] = {
        {{4, "Alpha", early}, {5, "beta", early}, true},
        {{4, "beta", early}, {5, "Alpha", early}, false},
        {{4, "Alpha", early}, {5, "alpha", early}, true},   // same letters: capitals first
        {{4, "alpha", early}, {5, "Alpha", early}, false},
        {{4, "Beta", late}, {5, "Beta", early}, false},     // same name: the older file first
        {{4, "Beta", early}, {5, "Beta", late}, true},
        {{4, "Beta", {}}, {5, "Beta", early}, false},       // a bank without a file goes last
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a < c.b, c.aFirst) << c.a.name.toStdString() << " / " << c.b.name.toStdString();
        // The reverse comparison must give the opposite answer, so an order that puts both entries
        // before each other, or neither, fails. For Beta late against Beta early the first check
        // wants false and this one true.
        EXPECT_EQ(c.b < c.a, !c.aFirst) << c.a.name.toStdString() << " / " << c.b.name.toStdString();
    }
}

TEST_F(LibraryFixture, BankListHoldsTheFixedRowsAndSortedUserBanks)
{
    EditorLibrary &page = openLibrary();
    addUserBank("beta");
    addUserBank("alpha");
    addUserBank("Alpha");
    // Two of the same name: the one whose file came first is listed first,
    // whatever their places in memory.
    const int first = api->newBank();
    // Both places are taken before either bank is saved, and the saves then run in reverse: the
    // bank with the higher number gets the older file. Sorting by bank number would therefore give
    // the wrong order.
    const int second = api->newBank();
    for (int bank : {second, first}) {
        api->setStringValue(MemAddress(bank, MemAddress::BankNameItem, -1, -1), "Beta");
        ASSERT_TRUE(api->saveBankFileUnique(bank, dataFolder(), "UserBank", ".xml"));
        QThread::msleep(20);  // file times are coarser than the clock
    }
    const int deleted = addUserBank("Gone");
    // The bank keeps its name and its file here; being unavailable is enough to lose its row.
    api->setBankAvailable(0, deleted);
    api->setStringValue(MemAddress(0, MemAddress::BankNameItem, -1, -1), "Live");

    page.updateBankList();
    // Three fixed rows come first and Preset last; the user banks between them are sorted. The
    // name of bank 0 appears in brackets in the first row.
    EXPECT_EQ(bankRows(), (QStringList{"Current [Live]", "Editor Backup", "QZ Backup", "Alpha", "alpha", "Beta",
                                       "Beta", "beta", "Preset"}));
    // Rows 0 to 2 are fixed, 3 and 4 hold Alpha and alpha, so the two banks called Beta are in
    // rows 5 and 6. Their texts are equal, and only the bank numbers tell them apart.
    EXPECT_EQ(page.rowToBank().mid(5, 2), (QList<int>{second, first}));
    EXPECT_EQ(page.rowToBank().first(), 0);
    EXPECT_EQ(page.rowToBank().last(), 3);

    // The selection stays on its bank when rows come and go before it.
    selectBank(first);
    // The new bank sorts into row 3 and moves the selected one from row 6 to row 7. A selection
    // kept by row number would now be on the other Beta.
    addUserBank("Aardvark");
    page.updateBankList();
    EXPECT_EQ(page.selectedBank(), first);
}

TEST_F(LibraryFixture, OKIsMaskedOnTheCurrentRowOnly)
{
    EditorLibrary &page = openLibrary();
    const int user = addUserBank("Mine");
    setTemplateName(user, 2, "Third");

    // A backup that holds nothing yet is listed but cannot be opened.
    ASSERT_EQ(api->bankAvailable(1)->value(), 0);
    selectBank(1);
    EXPECT_FALSE(page.btnOK->isVisible());
    EXPECT_FALSE(page.listTemplate->isVisible());
    // click() acts on a hidden button too as long as it is enabled, so this checks that the
    // command itself refuses the empty backup and leaves the source bank at 0.
    page.btnOK->click();
    EXPECT_EQ(window->context().sourceBank(), 0);
    // Brings the library page to the front again, whichever page the click left there.
    window->viewLibrary();

    selectBank(0);
    EXPECT_FALSE(page.btnOK->isVisible());
    EXPECT_TRUE(page.lblMask->isVisible());
    // Hiding the button is not enough, since the shortcuts would still open the bank. Return and
    // Enter are two different keys in Qt, the second being the one on the keypad.
    EXPECT_FALSE(actionEnabled(page, "Return"));
    EXPECT_FALSE(actionEnabled(page, "Enter"));
    EXPECT_TRUE(actionEnabled(page, "Esc"));
    EXPECT_TRUE(page.txtBank->text().isEmpty());

    selectBank(user);
    EXPECT_TRUE(page.btnOK->isVisible());
    EXPECT_FALSE(page.lblMask->isVisible());
    EXPECT_TRUE(actionEnabled(page, "Return"));
    EXPECT_EQ(page.txtBank->text(), "Mine");
    EXPECT_FALSE(page.lblQZ->isVisible()) << "offline: the bank would not be sent";
    // Rows count templates from 0, their labels from 1 with two digits: row 2 reads 03 and row 29
    // reads 30.
    EXPECT_EQ(page.listTemplate->itemText(2, 0), "03  Third");
    EXPECT_EQ(page.listTemplate->itemText(29, 0).left(4), "30  ");

    // A template renamed elsewhere shows as soon as the event loop runs.
    setTemplateName(user, 0, "Renamed");
    returnToEventLoop();
    EXPECT_EQ(page.listTemplate->itemText(0, 0), "01  Renamed");
}

TEST_F(LibraryFixture, OKOpensTheChosenBankIntoBankZero)
{
    struct Case
    {
        const char *what;
        bool edited;
        bool chooseBackup;
        QString bankZero;   // template 0 of bank 0 afterwards
        QString bankOne;    // template 0 of bank 1 afterwards
    } cases[] = {
        {"unedited: a plain copy", false, false, "Chosen", "Backup"},
        {"edited, Editor Backup: the two change places", true, true, "Backup", "Edited"},
        {"edited, a user bank: backed up first", true, false, "Chosen", "Edited"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a new window and new banks, so that no edit flag or source bank is
        // left over from the case before. The window goes first, as its pages work on the api.
        window.reset();
        api.reset();
        EditorLibrary &page = openLibrary();
        const int user = addUserBank("Chosen bank");
        setTemplateName(user, 0, "Chosen");
        setTemplateName(1, 0, "Backup");
        // Without this the backup would count as empty and could not be opened in the second case.
        api->setBankAvailable(1, 1);  // as after an earlier backup
        if (c.edited)
            setTemplateName(0, 0, "Edited");
        // Proves two things before the click: a change in bank 0 raises the flag, and the names
        // just written to the user bank and to bank 1 do not.
        ASSERT_EQ(editFlag(), c.edited);
        const int chosen = c.chooseBackup ? 1 : user;
        selectBank(chosen);
        // A template other than the first, so that the number found in bank 0 afterwards must have
        // come from this selection.
        page.listTemplate->setValue(7);

        // The second case needs a real exchange. Bank 0 holds Edited and bank 1 holds Backup;
        // backing up first would overwrite the chosen bank, and both would end as Edited. In the
        // third case the chosen bank is a different one, so the backup can go first.
        page.btnOK->click();

        EXPECT_EQ(templateName(0, 0), c.bankZero);
        EXPECT_EQ(templateName(1, 0), c.bankOne);
        if (c.edited && !c.chooseBackup) {
            // The backup takes over the templates of bank 0 but goes by its fixed name.
            EXPECT_EQ(bankName(1), "Editor Backup");
        }
        EXPECT_FALSE(editFlag());
        // Bank 0 now holds a copy; the source bank remembers where it came from.
        EXPECT_EQ(window->context().sourceBank(), chosen);
        EXPECT_EQ(api->valueCell(MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1))->value(), 7);
        EXPECT_EQ(window->currentPage(), EditorMainWindow::TemplatePage);
        // Selection and mark part here: the selection moves to the Current row, while the mark
        // shows the bank that was opened.
        EXPECT_EQ(page.selectedBank(), 0);
        EXPECT_TRUE(page.listBank->isMarked(page.rowToBank().indexOf(chosen)));
    }
}

TEST_F(LibraryFixture, OpeningABankWhileOnlineCopiesOfflineThenSendsIt)
{
    // The keyboard is there before the window opens, so that the window comes up with its ports
    // present.
    addKeyboard();
    EditorLibrary &page = openLibrary();
    keyboard->pulseWatchPort();
    // The first sync has to be over before the bank is chosen; otherwise its overlay could be
    // mistaken for the one that the click opens.
    ASSERT_TRUE(waitFor([&] { return !window->overlays().find<AutoSync>(OverlayKind::AutoSync) && api->isOnline(); }));
    const int user = addUserBank("Stage");
    setTemplateName(user, 3, "Opened");
    selectBank(user);
    EXPECT_TRUE(page.lblQZ->isVisible());
    // Drops what the first sync sent, so that anything received from here on is due to the click.
    keyboard->clearReceived();

    page.btnOK->click();

    EXPECT_EQ(templateName(0, 3), "Opened");
    // Being offline is what keeps the values copied into bank 0 from going out one by one; the
    // sync sends them afterwards.
    EXPECT_FALSE(api->isOnline());
    EXPECT_TRUE(keyboard->received().empty()) << "the copy itself sends nothing";
    ASSERT_NE(window->overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr);
    // The sync must send to the keyboard. In the other direction it would replace the bank just
    // opened with the keyboard's content.
    EXPECT_TRUE(window->overlays().find<AutoSync>(OverlayKind::AutoSync)->sendRequest());
    window->overlays().find<AutoSync>(OverlayKind::AutoSync)->startIfIdle();
    // The overlay goes away when the sync is done, and only then can the keyboard's own template
    // name be compared.
    ASSERT_TRUE(waitFor([&] { return !window->overlays().find<AutoSync>(OverlayKind::AutoSync); }));
    EXPECT_EQ(keyboard->templateName(3), "Opened");
    EXPECT_TRUE(api->isOnline());
}

TEST_F(LibraryFixture, RenameInPlace)
{
    EditorLibrary &page = openLibrary();
    window->activateWindow();
    // Focus and the checks on it need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const int user = addUserBank("Old name");
    const int other = addUserBank("Taken");
    const int open = addUserBank("Open");
    window->context().setSourceBank(open);

    // selectBank refreshes the list first, so the row is looked up after any change of order that
    // an earlier rename caused.
    auto doubleClick = [&](int bank) {
        selectBank(bank);
        const QRect row = page.listBank->rowRect(page.listBank->value());
        QTest::mouseDClick(page.listBank, Qt::LeftButton, {}, row.center());
    };

    // No rename of the fixed banks or of the bank open for editing.
    for (int bank : {0, 1, 2, 3, open}) {
        doubleClick(bank);
        EXPECT_EQ(page.renameEditor(), nullptr) << "bank " << bank;
    }

    doubleClick(user);
    CLineEdit *editor = page.renameEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Old name");
    // With the whole name selected, the first key typed replaces it; otherwise the typed text
    // would be added to the old name.
    EXPECT_EQ(editor->selectedText(), "Old name");
    EXPECT_TRUE(editor->hasFocus());
    // Shortcuts of the page would take Return and Escape away from the field, so they are off
    // while it is open.
    EXPECT_FALSE(actionEnabled(page, "Return"));
    EXPECT_FALSE(actionEnabled(page, "Esc"));
    QTest::keyClicks(editor, "New name  ");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(bankName(user), "New name") << "trailing blanks are cut";
    // Read back from the file, as a rename that stayed in memory would be lost at the next start.
    EXPECT_EQ(nameInFile(fileName(user)), "New name");
    EXPECT_TRUE(bankRows().contains("New name"));
    EXPECT_EQ(page.selectedBank(), user);
    EXPECT_TRUE(actionEnabled(page, "Esc"));
    // The field may outlive the key press that closes it. The next double click has to wait, or
    // renameEditor could still return the old one.
    ASSERT_TRUE(waitFor([&] { return page.renameEditor() == nullptr; }, 2000));

    // The name of another bank is refused with a notice.
    doubleClick(user);
    ASSERT_NE(page.renameEditor(), nullptr);
    QTest::keyClicks(page.renameEditor(), "Taken");
    QTest::keyClick(page.renameEditor(), Qt::Key_Return);
    EXPECT_EQ(bankName(user), "New name");
    EXPECT_EQ(bankName(other), "Taken");
    ASSERT_NE(window->overlays().find<RenameCaution>(OverlayKind::RenameCaution), nullptr);
    EXPECT_EQ(window->overlays().find<RenameCaution>(OverlayKind::RenameCaution)->txtMessage->text(), "Taken already exists.");
    EXPECT_FALSE(actionEnabled(page, "Esc")) << "the notice has the keys";
    window->overlays().find<RenameCaution>(OverlayKind::RenameCaution)->btnOK->click();
    // The page gets its keys back after the notice has gone, which takes a moment.
    ASSERT_TRUE(waitFor([&] { return window->overlays().find<RenameCaution>(OverlayKind::RenameCaution) == nullptr; }, 2000));
    EXPECT_TRUE(actionEnabled(page, "Esc"));

    // Escape gives up.
    doubleClick(user);
    ASSERT_NE(page.renameEditor(), nullptr);
    QTest::keyClicks(page.renameEditor(), "Dropped");
    QTest::keyClick(page.renameEditor(), Qt::Key_Escape);
    EXPECT_EQ(bankName(user), "New name");
    ASSERT_TRUE(waitFor([&] { return page.renameEditor() == nullptr; }, 2000));
}

// A rename whose file may not be written is refused with the writer's words
// and changes nothing: the bank, its row and its file keep the old name, so
// that the bank's next save, once the file may be written again, writes that.
TEST_F(LibraryFixture, ARenameRefusedByAReadOnlyFileLeavesTheOldNameEverywhere)
{
    // Collects warnings during the test; the last line expects none.
    UserPointer::WarningGuard guard;
    EditorLibrary &page = openLibrary();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const int kappa = addUserBank("Kappa");
    // Set in memory after the file was written. The name serves further down to recognise the
    // template once it has been pasted.
    setTemplateName(kappa, 0, "Pasted");
    const QString file = fileName(kappa);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file, readOnly));
    // Read back rather than compared with readOnly, because Qt may report further flags, such as
    // those for the current user, beside the ones that were set.
    const QFile::Permissions modeBefore = QFile::permissions(file);
    selectBank(kappa);
    const int row = page.listBank->value();

    UserPointer::doubleClick(page.listBank, page.listBank->rowRect(row).center());
    ASSERT_NE(page.renameEditor(), nullptr);
    // The keys below go to whichever widget has the focus, so it must be the field.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == page.renameEditor(); }));
    QTest::keyClicks(QApplication::focusWidget(), "KappaRO");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A refused rename closes the field as well; it does not stay open for another try.
    ASSERT_TRUE(waitFor([&] { return page.renameEditor() == nullptr; }, 2000));

    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().icon, QMessageBox::Critical);
    EXPECT_EQ(messages.first().text, "The bank file " + file + " is read-only. The bank cannot be saved into it.");
    EXPECT_EQ(bankName(kappa), "Kappa");
    EXPECT_EQ(page.listBank->itemText(row, 0), "Kappa");
    EXPECT_EQ(page.txtBank->text(), "Kappa");
    // The save must not lift the write protection to get its way.
    EXPECT_EQ(QFile::permissions(file), modeBefore);
    EXPECT_EQ(nameInFile(file), "Kappa");
    page.updateBankList();
    EXPECT_TRUE(bankRows().contains("Kappa"));
    EXPECT_FALSE(bankRows().contains("KappaRO"));

    // Writable again, a template pasted by keys into the bank saves it.
    ASSERT_TRUE(QFile::setPermissions(file, readOnly | QFile::WriteOwner));
    selectBank(kappa);
    // The click selects the template and gives its list the focus, so that the copy keys arrive
    // there and not at the bank list.
    UserPointer::click(page.listTemplate, page.listTemplate->rowRect(0).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    UserPointer::click(page.listTemplate, page.listTemplate->rowRect(1).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(templateName(kappa, 1), "Pasted");
    // Still the one message from the refused rename: the save after the paste raised none.
    EXPECT_EQ(messages.size(), 1);
    // This save writes the bank's name again. Had the refused name stayed in memory, the file
    // would now say KappaRO.
    EXPECT_EQ(nameInFile(file), "Kappa");
    EXPECT_TRUE(guard.warnings().isEmpty()) << guard.warnings().join('\n').toStdString();
}

// The field holds at most 18 characters; a longer name (an imported one)
// shows cut, and blanks at its end are cut when an edit is accepted. Neither
// may reach the bank when the user typed nothing: accepting the field as it
// opened keeps the name, without a word, also where another bank has the
// cut name.
TEST_F(LibraryFixture, AcceptingTheRenameFieldWithNothingTypedKeepsTheName)
{
    UserPointer::WarningGuard guard;
    EditorLibrary &page = openLibrary();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QString longName = QStringLiteral("Imported Strings Ensemble With Long Name");
    // The cut names below rely on the length: 18 of the 40 characters leave "Imported Strings E".
    ASSERT_EQ(longName.size(), 40);
    const struct {
        const char *what;
        QString name;
        QString otherName; // another user bank's, or none
        QString typed;
        int key;
        QString result;
    } cases[] = {
        {"a long name whose cut another bank has", longName, longName.left(18), {}, Qt::Key_Return, longName},
        {"the same by Enter", longName, longName.left(18), {}, Qt::Key_Enter, longName},
        {"a long name whose cut is free", longName, {}, {}, Qt::Key_Return, longName},
        {"a name with blanks at its end", QStringLiteral("Spaced  "), QStringLiteral("Spaced"), {}, Qt::Key_Return,
         QStringLiteral("Spaced  ")},
        {"a long name typed over", longName, longName.left(18), QStringLiteral("Short Strings"), Qt::Key_Return,
         QStringLiteral("Short Strings")},
    };
    // A case makes its bank, and where asked a second one that already has the name the field will
    // show. Taking the shown text for user input would then either shorten the name or bring up
    // the notice about a name that is taken.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int bank = addUserBank(c.name);
        // No second bank is marked by -1, which is not a bank number.
        const int other = c.otherName.isEmpty() ? -1 : addUserBank(c.otherName);
        selectBank(bank);
        UserPointer::doubleClick(page.listBank, page.listBank->rowRect(page.listBank->value()).center());
        ASSERT_NE(page.renameEditor(), nullptr);
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == page.renameEditor(); }));
        // Keys are sent only where the case has text, so in the other cases the accepting key is
        // the first one that the field gets.
        if (!c.typed.isEmpty())
            QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.key));
        ASSERT_TRUE(waitFor([&] { return page.renameEditor() == nullptr; }, 2000));

        EXPECT_EQ(bankName(bank), c.result);
        EXPECT_EQ(nameInFile(fileName(bank)), c.result);
        if (other >= 0) {
            EXPECT_EQ(bankName(other), c.otherName);
        }
        // "Spaced  " cut at its end equals the other bank's name, yet no notice may appear,
        // because nothing was typed.
        EXPECT_EQ(window->overlays().find<RenameCaution>(OverlayKind::RenameCaution), nullptr);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(page.selectedBank(), bank);

        // Both banks leave the list before the next case. Otherwise the cut name from the first
        // two cases would still be taken in the third, which needs it free.
        api->setBankAvailable(0, bank);
        if (other >= 0)
            api->setBankAvailable(0, other);
    }
    EXPECT_TRUE(guard.warnings().isEmpty()) << guard.warnings().join('\n').toStdString();
}

// The rename field is lower than its row: nothing of the old name may show
// around it, neither with the name in the field nor with the field emptied;
// once the field closes, the row shows its name again.
TEST_F(LibraryFixture, RenameFieldLeavesNoTraceOfTheOldNameAroundIt)
{
    UserPointer::WarningGuard guard;
    EditorLibrary &page = openLibrary();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const int user = addUserBank("Final Set");
    // The row has to be selected before measuring, since its background is compared with the
    // colour of a selected row.
    selectBank(user);
    CListView *list = page.listBank;
    const int row = list->value();
    const QRect rowRect = list->rowRect(row);

    // Pixels of the row, outside the field when one is open, in any colour
    // but the selected row's background.
    auto inkAroundField = [&] {
        // The picture includes child widgets, so an open field is part of it and its area has to
        // be left out of the count.
        const QImage face = list->grab().toImage();
        const QWidget *field = QApplication::focusWidget();
        // The field is recognised by having the focus and the list as its parent. Its geometry is
        // then in the list's coordinates, as the row's rectangle is, and the two can be compared.
        // With no field open the rectangle is empty and the whole row counts.
        const QRect fieldRect = field && field->parentWidget() == list ? field->geometry() : QRect();
        int ink = 0;
        for (int y = rowRect.top(); y <= rowRect.bottom(); ++y)
            for (int x = rowRect.left(); x <= rowRect.right(); ++x)
                if (!fieldRect.contains(x, y) && face.pixelColor(x, y) != list->backgroundFocusColor())
                    ++ink;
        return ink;
    };
    const int nameInk = inkAroundField();
    // If the closed row had no ink, the zeros expected below would prove nothing.
    ASSERT_GT(nameInk, 0) << "the name is drawn in its row";

    UserPointer::doubleClick(list, rowRect.center());
    ASSERT_NE(page.renameEditor(), nullptr);
    // Until the field has the focus, inkAroundField does not leave it out and would count its own
    // pixels.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == page.renameEditor(); }));
    EXPECT_EQ(inkAroundField(), 0) << "with the old name in the field";
    // One Backspace empties the field because the name opens fully selected.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    ASSERT_EQ(page.renameEditor()->text(), "");
    EXPECT_EQ(inkAroundField(), 0) << "with the field emptied";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return page.renameEditor() == nullptr; }, 2000));
    EXPECT_EQ(list->itemText(row, 0), "Final Set");
    // The same count as at the start: the name is drawn again and nothing of the field remains.
    EXPECT_EQ(inkAroundField(), nameInk);
    EXPECT_TRUE(guard.warnings().isEmpty()) << guard.warnings().join('\n').toStdString();
}

TEST_F(LibraryFixture, PreviewShowsTheSelectedTemplatesKnobs)
{
    EditorLibrary &page = openLibrary();
    const int user = addUserBank("Preview");
    // Knob 0 of template 5 gets control change 1, which the preview writes with three digits as
    // CC001 above the display name.
    api->setValue(MemAddress(user, 5, 0, MemAddress::CcNumberItem), 1);
    api->setStringValue(MemAddress(user, 5, 0, MemAddress::DisplayNameItem), "ModDpth");
    selectBank(user);
    page.listTemplate->setValue(5);
    // The preview is filled from the event loop, not within setValue.
    returnToEventLoop();

    // Without a host workstation every knob shows its control change.
    EXPECT_EQ(page.txtCutOff->text(), "CC001\nModDpth");
    // isVisibleTo asks whether the label would show if the page did, so the answer does not depend
    // on the state of the window.
    EXPECT_TRUE(page.lblCC->isVisibleTo(&page));
    EXPECT_FALSE(page.lblRemote->isVisibleTo(&page));
    EXPECT_FALSE(page.txtVSTi->isVisibleTo(&page));

    // Changes the template already on show without selecting it again; the preview has to follow
    // the value by itself.
    api->setStringValue(MemAddress(user, 5, 0, MemAddress::DisplayNameItem), "Wheel");
    returnToEventLoop();
    EXPECT_EQ(page.txtCutOff->text(), "CC001\nWheel");
}

TEST_F(LibraryFixture, ContextMenusOfferWhatTheSelectedBankAllows)
{
    EditorLibrary &page = openLibrary();
    const int user = addUserBank("Menu");
    // Turns a menu into texts, with a dash for a separator and a suffix for a disabled entry. It
    // deletes the menu it is given, so each call needs a new one.
    auto entries = [](QMenu *menu) {
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->isSeparator() ? QString("-")
                                               : action->text() + (action->isEnabled() ? "" : " (off)"));
        delete menu;
        return texts;
    };

    selectBank(0);
    // Paste is off because no template has been copied so far.
    EXPECT_EQ(entries(page.createTemplateMenu(&page)), (QStringList{"&Copy", "&Paste (off)", "-", "&Edit Template"}));
    selectBank(user);
    // From here on Paste is offered. Edit Template is off on this row, since templates are edited
    // in bank 0.
    page.copyTemplate();
    EXPECT_EQ(entries(page.createTemplateMenu(&page)), (QStringList{"&Copy", "&Paste", "-", "&Edit Template (off)"}));
    EXPECT_EQ(entries(page.createBankMenu(&page)), (QStringList{"&Export...", "Duplicate Bank", "&Delete Bank"}));
    // A bank open for editing may not be deleted, so the same menu now has that entry off.
    window->context().setSourceBank(user);
    EXPECT_EQ(entries(page.createBankMenu(&page)), (QStringList{"&Export...", "Duplicate Bank", "&Delete Bank (off)"}));
    window->context().setSourceBank(0);

    // Edit Template on the Current row opens the template page at that template.
    selectBank(0);
    page.listTemplate->setValue(12);
    QMenu *menu = page.createTemplateMenu(&page);
    // Edit Template is the last entry, as the list expected above shows; a new entry after it
    // would be triggered instead.
    menu->actions().last()->trigger();
    delete menu;
    // The row chosen in the list, 12, has to arrive as the current template number, or the page
    // would open at another template.
    EXPECT_EQ(api->valueCell(MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1))->value(), 12);
    EXPECT_EQ(window->currentPage(), EditorMainWindow::TemplatePage);
}
