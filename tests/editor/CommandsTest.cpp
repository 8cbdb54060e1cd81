// The main window's menus and commands, its close handling, Setup and the
// VSTi scan overlay, on the real window with the fake scanner.
#include "OverlayFixture.h"

#include "editor/overlays/About.h"
#include "editor/overlays/AnalyzeVSTi.h"
#include "editor/files/BankFacts.h"
#include "editor/overlays/CloseConfirm.h"
#include "editor/overlays/DeleteBank.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/overlays/PortOpenError.h"
#include "editor/overlays/Setup.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/UserPointer.h"
#include "vsti/VSTiInfo.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>

namespace {

using CommandsTest = OverlayFixture;

// Searches the menu bar's actions first and falls back to menu titles, returning the entry action
// of the menu that matches. The text is compared whole, ampersand included, so "Setup" does not
// find "Set&up". The result is null when nothing matches, so a caller that dereferences it needs a
// text known to exist.
QAction *findAction(EditorMainWindow &w, const QString &text)
{
    for (QAction *action : w.menuBar()->findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    for (QMenu *menu : w.menuBar()->findChildren<QMenu *>()) {
        if (menu->title() == text)
            return menu->menuAction();
    }
    return nullptr;
}

} // namespace

// Walks one window through its states in order: the fresh template page, a real host, "Other"
// again, then an overlay opened and closed twice. Each step starts from what the step before left,
// so moving a block changes what the later checks mean.
TEST_F(CommandsTest, MenusHoldEveryCommandWithItsKeyAndTheirStateFollowsThePage)
{
    installHost(false);
    EditorMainWindow &w = openActive();
    QStringList titles;
    for (QAction *menu : w.menuBar()->actions())
        titles << menu->text();
    // The order counts as well as the texts, and the ampersands belong to the compared titles.
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Help"}));

    const struct {
        const char *text;
        const char *keys;
        bool enabled;  // on the template page, with "Other" as the host
    } entries[] = {
        {"&Save Bank", "Ctrl+S", false},
        {"Save Bank &As...", "", true},
        {"&New Bank", "", false},
        {"&Import...", "", false},
        {"&Export...", "", false},
        {"Duplicate Bank", "", false},
        {"&Delete Bank", "", false},
        {"Set&up", "", true},
        {"&VSTi Database", "", false},
        {"&Full Scan", "", true},
        {"&Update", "", true},
        {"&Copy", "Ctrl+C", true},  // the selected knob
        {"&Paste", "Ctrl+V", false},
        {"Initialize Template", "", true},
        {"&Manual", "F1", true},
        {"&About", "", true},
    };
    // A missing entry ends the whole test, because the action is dereferenced right after; a wrong
    // key or state is noted and the loop goes on to the next entry.
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.text);
        QAction *action = findAction(w, QString::fromLatin1(entry.text));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(entry.keys)));
        EXPECT_EQ(action->isEnabled(), entry.enabled);
    }

    // A real host enables the database submenu; "Other" disables it again.
    w.applySetup(QString::fromLatin1(Host));
    // A real host may bring up an overlay of its own, so the submenu's state is read after that
    // has gone.
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_TRUE(findAction(w, "&VSTi Database")->isEnabled());
    w.applySetup(QStringLiteral("Other"));
    // Read without any wait: the change to "Other" has to reach the menu before applySetup()
    // returns.
    EXPECT_FALSE(findAction(w, "&VSTi Database")->isEnabled());
    // and stays off when the menu bar comes back after an overlay
    w.helpAbout();
    // Closing an overlay does not remove it on the spot, so each close() in these tests is
    // followed by a wait before the window's state is judged.
    w.overlays().find<About>(OverlayKind::About)->close();
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_FALSE(findAction(w, "&VSTi Database")->isEnabled());
    EXPECT_EQ(w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi), nullptr) << "Other has nothing to scan";
    EXPECT_EQ(settings().value("DAWName").toString(), "Other");

    // The menu bar is off exactly while an overlay is open.
    w.helpAbout();
    // Checked straight after the command, with no event loop turn in between: the menu bar has to
    // go off as part of opening the overlay.
    EXPECT_FALSE(w.menuBar()->isEnabled());
    w.overlays().find<About>(OverlayKind::About)->close();
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_TRUE(w.menuBar()->isEnabled());
}

// The base case for the close tests below: with no edit in bank 0, close() succeeds, hides the
// window and opens no confirmation.
TEST_F(CommandsTest, CloseEndsAtOnceUnlessBankZeroWasEdited)
{
    EditorMainWindow &w = openActive();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm), nullptr);
}

// About is opened first to show that the confirmation is not held back by another overlay: it
// comes up at once, and About disappears a little later. The test then checks that nothing but an
// answer ends the confirmation, and that Cancel brings back the window's close button and keeps
// the edit.
TEST_F(CommandsTest, CloseWithAnEditedBankAsksAndCancelKeepsTheEditor)
{
    EditorMainWindow &w = openActive();
    editCurrentBank();
    w.helpAbout();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    CloseConfirm *confirm = w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm);
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(waitFor([&] { return w.overlays().find<About>(OverlayKind::About) == nullptr; })) << "other overlays go without an answer";
    // The window's own close button is hidden while the question is up and returns after Cancel,
    // which is checked further down.
    EXPECT_FALSE(w.btnWindowClose->isVisible());
    EXPECT_EQ(confirm->editBankName->text(), bankName(0));

    // A second request while it is up is refused; the overlay itself does not close either.
    EXPECT_FALSE(w.close());
    // close() returning false means the overlay ignores a plain close request; here Cancel is what
    // takes it down.
    EXPECT_FALSE(confirm->close());

    // Letters typed into the name are the name's, not Yes or No.
    ASSERT_TRUE(confirm->editBankName->hasFocus());
    // The text typed is made of just the two answer letters, "n" and "y". If the overlay took them
    // as keys, the first would end the editor without saving.
    confirm->editBankName->clear();
    QTest::keyClicks(confirm->editBankName, QStringLiteral("ny"));
    // The pause gives an answer that was wrongly taken time to act. Without it the checks below
    // could pass before the window had gone.
    QTest::qWait(150);
    EXPECT_EQ(confirm->editBankName->text(), "ny");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm), confirm);

    QTest::mouseClick(confirm->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.btnWindowClose->isVisible());
    // Cancel leaves bank 0 marked as edited, so the next close request asks again.
    EXPECT_EQ(editFlag(), 1);
}

// Runs the same steps twice, No in the first pass and Yes in the second. Both answers hide the
// window and clear the edit flag; the difference lies in the bank count, the file count and the
// name of the bank that was made.
TEST_F(CommandsTest, CloseConfirmNoEndsWithoutSavingAndYesSavesFirst)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        EditorMainWindow &w = openActive();
        editCurrentBank();
        // Also the number that a bank made by Yes will get, since new banks are added at the end;
        // the name check below relies on this.
        const int banksBefore = api->bankCount();
        EXPECT_FALSE(w.close());
        CloseConfirm *confirm = w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm);
        ASSERT_NE(confirm, nullptr);
        confirm->editBankName->setText(QStringLiteral("Evening"));
        confirm->setFocus();  // the answer keys work once the name has let go
        press(confirm, yes ? Qt::Key_Return : Qt::Key_N);
        ASSERT_TRUE(waitFor([&] { return !w.isVisible(); }));
        // No clears the flag too, although nothing was saved. A zero flag therefore does not prove
        // a save, which is why banks and files are counted as well.
        EXPECT_EQ(editFlag(), 0);
        EXPECT_EQ(api->bankCount(), banksBefore + (yes ? 1 : 0));
        // The folder is emptied after each pass, so the count is exactly this pass's result: 0
        // files after No, 1 after Yes.
        EXPECT_EQ(QDir(dataFolder()).entryList({"UserBank*.xml"}, QDir::Files).size(), yes ? 1 : 0);
        if (yes) {
            EXPECT_EQ(bankName(banksBefore), "Evening");
        }
        // Window and api are both dropped, the window first so that no widget is left without the
        // api it works on. The next openActive() then builds a fresh pair, and with the folder
        // removed the second pass finds no files of the first.
        window.reset();
        api.reset();
        QDir(dataFolder()).removeRecursively();
    }
}

// The counterpart of the Yes case above: when the bank cannot be written, the window must stay
// open, or the edit would be lost.
TEST_F(CommandsTest, CloseConfirmKeepsTheEditorWhenTheSaveFails)
{
    EditorMainWindow &w = openActive();
    editCurrentBank();
    QDir(dataFolder()).removeRecursively();
    // A plain file now has the data folder's name, so no bank file can be created below it and the
    // folder cannot be made again.
    write(dataFolder(), "not a folder");
    EXPECT_FALSE(w.close());
    CloseConfirm *confirm = w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm);
    ASSERT_NE(confirm, nullptr);
    confirm->editBankName->setText(QStringLiteral("Evening"));
    QTest::mouseClick(confirm->btnYes, Qt::LeftButton);
    // The message is expected by the time the click returns; the fixture collects it in a list
    // that the test can read.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().icon, QMessageBox::Critical);
    // Leaves time for a close that was put off to the event loop, so that the checks below mean
    // the window really stays.
    QTest::qWait(50);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm), confirm);
    // The overlay still counts as busy after the failure: the question is open, and the user can
    // try another name or cancel.
    EXPECT_TRUE(confirm->isBusy());
    EXPECT_EQ(editFlag(), 1);
}

// Each case makes the existing banks, gives a further bank the wanted name and asks for a unique
// one. The number goes up until the name is free: with "My Bank" and "My Bank_2" taken the answer
// is "My Bank_3". Case matters, so "my bank" does not take "My Bank".
TEST_F(CommandsTest, UniqueBankNamesCountUpAndStayWithinEighteenCharacters)
{
    openActive();
    // The last case has 18 characters, the limit. "_2" needs two of them, so the name is cut to
    // its first 16, "ABCDEFGHIJKLMNOP", and the result is 18 long again.
    const struct {
        QStringList existing;
        QString name;
        QString expected;
    } cases[] = {
        {{}, "My Bank", "My Bank"},
        {{"My Bank"}, "My Bank", "My Bank_2"},
        {{"My Bank", "My Bank_2"}, "My Bank", "My Bank_3"},
        {{"my bank"}, "My Bank", "My Bank"},
        {{"ABCDEFGHIJKLMNOPQR"}, "ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOP_2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        QList<int> made;
        for (const QString &name : c.existing)
            made << addUserBank(name);
        const int bank = api->newBank();
        api->setStringValue(bankItem(bank, MemAddress::BankNameItem), c.name);
        // The bank already carries the name it asks about. It must not count itself, or the first
        // case would give "My Bank_2" with no other bank there.
        EXPECT_EQ(BankFacts::uniqueBankName(*api, bank), c.expected);
        // Banks that are not available do not count.
        for (int other : made)
            api->setBankAvailable(0, other);
        // The tested bank is put out of the way like the others. If the banks of the third case
        // stayed available, the fourth would find "My Bank" taken and get a number.
        api->setBankAvailable(0, bank);
    }
}

// Needs a folder of the test program that holds no QZEditor.pdf, because the manual is looked up
// beside the running executable.
TEST_F(CommandsTest, TheManualThatIsMissingIsReported)
{
    EditorMainWindow &w = openActive();
    w.helpManual();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().icon, QMessageBox::Warning);
    EXPECT_EQ(messages.first().title, "QZ Editor");
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("QZEditor.pdf");
    EXPECT_EQ(messages.first().text,
              "Failed to load \"" + path + "\" help document.\nPlease try re-installing the package.");
}

// Follows the folder through three states: nothing chosen yet, a file chosen, and the chosen
// folder deleted. The getter hands out existing folders, while the setting can go on holding one
// that is gone.
TEST_F(CommandsTest, WorkingFolderIsTheFolderOfTheLastChosenFile)
{
    EditorMainWindow &w = openActive();
    // With no file chosen so far there must still be a usable folder to start from.
    EXPECT_TRUE(QFileInfo(w.context().workingFolder()).isDir());
    const QString file = write("banks/Evening.xml", "");
    w.context().setWorkingFolder(file);
    EXPECT_EQ(w.context().workingFolder(), machine.filePath("banks"));
    // A folder that went away is not offered.
    QDir(machine.filePath("banks")).removeRecursively();
    EXPECT_NE(w.context().workingFolder(), machine.filePath("banks"));
    w.context().setWorkingFolder(machine.filePath("gone/Evening.xml"));
    // The file in "gone" did not replace the setting, as its folder does not exist. The old value
    // is still "banks" although that folder has been deleted as well: the getter passes over a
    // missing folder without clearing the setting.
    EXPECT_EQ(settings().value("WorkingFolder").toString(), machine.filePath("banks"));
}

// Follows one scan from its start to its end and then a second one that was requested meanwhile.
// While the first runs, the window refuses to close and the new request is kept pending, neither
// dropped nor started beside it.
TEST_F(CommandsTest, TheScanShowsEachFileInOrderAndEndsWithAnEmptyLine)
{
    installHost(true);
    addPlugin("Alpha.vst3");
    addPlugin("Beta.vst3");
    // This plug-in gets a scanner answer of its own with the name "Gamma Synth", so the name list
    // can be checked after the scan; the other two use the fixture's default.
    addPlugin("Gamma.vst3", FakeScannerFolder::fixture(0, "1\nGamma Synth\n0\n"));
    EditorMainWindow &w = openActive();
    AnalyzeVSTi *scan = w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi);
    ASSERT_NE(scan, nullptr) << "a chosen host is scanned at start";
    EXPECT_EQ(scan->txtMessage->text(), "Scanning VSTi");
    QStringList lines;
    // The slot records the label, not the signal's argument, so it shows what the user sees. The
    // queued connection puts it off to the event loop of the overlay's thread, which gives the
    // overlay the chance to update the label first and keeps the worker away from the widget.
    QObject::connect(w.context().vstiInfo(), &VSTiInfo::analyzingVSTi, scan,
                     [&] { lines << scan->txtAnalyzeFile->text(); }, Qt::QueuedConnection);
    // Connected before the scan begins: the wait below shows that the overlay opens first and
    // starts scanning a moment later.
    QSignalSpy finished(scan, &AnalyzeVSTi::finished);

    ASSERT_TRUE(waitFor([&] { return scan->isScanning(); }, 3000));
    EXPECT_TRUE(scan->isBusy());
    EXPECT_FALSE(w.btnWindowClose->isVisible());
    EXPECT_FALSE(w.close()) << "the editor does not close while a scan runs";
    EXPECT_TRUE(w.isVisible());
    // A second request waits for this scan to end.
    w.fileVSTiDatabaseUpdate();
    // The request is remembered by the overlay host; it is looked at again below, once it has been
    // turned into an overlay.
    EXPECT_TRUE(w.overlays().isPending(OverlayKind::AnalyzeVSTi));

    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 20000));
    // Three plug-ins give four entries, one for each file in order of name and a last one that
    // marks the end.
    EXPECT_EQ(lines, QStringList({"[File: Alpha.vst3]", "[File: Beta.vst3]", "[File: Gamma.vst3]", ""}));
    EXPECT_TRUE(w.context().vstiInfo()->vstiNames().contains("Gamma Synth"));

    // The waiting request runs once the first overlay has gone.
    ASSERT_TRUE(waitFor([&] { return w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi) != scan && w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi) != nullptr; }));
    // The pending mark is taken away when the second overlay opens, so one request leads to one
    // further scan.
    EXPECT_FALSE(w.overlays().isPending(OverlayKind::AnalyzeVSTi));
    ASSERT_TRUE(waitForNoOverlay(20000));
    EXPECT_TRUE(w.btnWindowClose->isVisible());
    // The same call that was refused during the scan now succeeds, which shows that the refusal
    // came from the scan and not from the window.
    EXPECT_TRUE(w.close());
}

// Destroys the overlay while its worker is held up by plug-ins that hang. The overlay's destructor
// has to wait for the worker; otherwise the worker could go on using an object that no longer
// exists.
TEST_F(CommandsTest, AScanOverlayThatGoesMidScanWaitsForItsWorker)
{
    installHost(true);
    // Each plug-in hangs until the scanner's time-out kills it.
    for (const char *name : {"Slow1.vst3", "Slow2.vst3"})
        addPlugin(name, "@@hang\n");
    EditorMainWindow &w = open();
    // Set before the scan starts, so that both hanging plug-ins are given up after the short
    // time-out.
    w.context().vstiInfo()->setScannerTimeout(300);
    // Atomic because the worker's thread writes it while the test's thread reads it.
    std::atomic<bool> analysisEnded{false};
    // The direct connection runs the slot in the thread that emits the signal. A queued one would
    // need the event loop, which does not turn between the delete and the check, so the flag would
    // still be false even if the worker had ended.
    QObject::connect(w.context().vstiInfo(), &VSTiInfo::analyzingVSTi, w.context().vstiInfo(),
                     [&](const QString &file) { if (file.isEmpty()) analysisEnded = true; }, Qt::DirectConnection);
    QPointer<AnalyzeVSTi> scan = w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi);
    ASSERT_FALSE(scan.isNull());
    ASSERT_TRUE(waitFor([&] { return scan->isScanning(); }, 3000));

    // Deleted outright, not closed, since a running scan does not let itself be closed. The delete
    // returns after the worker's end, and the next line checks that at once.
    delete scan.data();
    EXPECT_TRUE(analysisEnded) << "the worker ran to its end before the overlay went";
    // The host must notice an overlay that was destroyed without close(); otherwise it would count
    // it as open and keep the window's close button hidden.
    EXPECT_EQ(w.overlays().openCount(), 0);
    EXPECT_TRUE(w.btnWindowClose->isVisible());
}

// Opens Setup four times on one window: cancelled, confirmed unchanged, confirmed with another
// host and no port, and confirmed once more. Each round starts from the port and host that the
// round before left in force.
TEST_F(CommandsTest, SetupAppliesOnlyOnOkAndScansOnlyForANewHost)
{
    installHost(false);
    addKeyboard();
    // Stored before the window is built, so the keyboard is opened at start. That also brings up
    // the AutoSync overlay, which has to be closed before Setup can be used.
    settings().setValue("PortName", "Tolvex QZ");
    settings().setValue("DAWName", "Other");
    EditorMainWindow &w = openActive();
    ASSERT_NE(w.overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr);
    w.overlays().find<AutoSync>(OverlayKind::AutoSync)->close();
    ASSERT_TRUE(waitForNoOverlay());
    ASSERT_TRUE(w.context().portsOpen());

    // Cancel (Escape) changes nothing.
    w.fileSetup();
    ::Setup *setup = w.overlays().find<::Setup>(OverlayKind::Setup);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->txtMidiPort->text(), "Tolvex QZ");
    EXPECT_EQ(setup->txtDAWName->text(), "Other");
    // Entry 0 is "Not Assigned". Port and host are both set to something other than the values in
    // force, so a pick that was applied too early would show in the checks after Escape.
    setup->choosePort(0);
    setup->chooseDAW(QString::fromLatin1(Host));
    press(setup, Qt::Key_Escape);
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_TRUE(w.context().portsOpen());
    EXPECT_EQ(w.context().dawName(), "Other");

    // OK without changes: the same keyboard stays open, nothing is scanned.
    settings().remove("PortName");
    w.fileSetup();
    press(w.overlays().find<::Setup>(OverlayKind::Setup), Qt::Key_Return);
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_EQ(w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi), nullptr);
    EXPECT_TRUE(w.context().portsOpen());
    // The key was removed before Setup opened, so this value comes from this OK. OK stores port
    // and host even when neither has changed.
    EXPECT_EQ(settings().value("PortName").toString(), "Tolvex QZ");
    EXPECT_EQ(settings().value("DAWName").toString(), "Other");

    // Another host: the scan starts once Setup has gone. Not Assigned closes the ports.
    w.fileSetup();
    w.overlays().find<::Setup>(OverlayKind::Setup)->choosePort(0);
    w.overlays().find<::Setup>(OverlayKind::Setup)->chooseDAW(QString::fromLatin1(Host));
    QPointer<::Setup> first = w.overlays().find<::Setup>(OverlayKind::Setup);
    QTest::mouseClick(w.overlays().find<::Setup>(OverlayKind::Setup)->btnOK, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi) != nullptr; }));
    // Setup is already destroyed when the scan overlay appears: the two follow each other and are
    // not open together.
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(w.context().portsOpen());
    // Asks the driver itself, so a context that merely reported its ports as closed would not
    // pass.
    EXPECT_FALSE(driver->isInputOpen(keyboard->deviceName(3)));
    EXPECT_EQ(settings().value("PortName").toString(), "Not Assigned");
    EXPECT_EQ(settings().value("DAWName").toString(), Host);
    ASSERT_TRUE(waitForNoOverlay(20000));

    // The same host again starts no scan.
    w.fileSetup();
    press(w.overlays().find<::Setup>(OverlayKind::Setup), Qt::Key_Return);
    ASSERT_TRUE(waitForNoOverlay());
    // Waits as long as a scan overlay does before it starts, so that one opened late would be
    // found by the check below.
    QTest::qWait(AnalyzeVSTi::StartDelayMs);
    EXPECT_EQ(w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi), nullptr);
}

// Drives Setup's two popup menus as a user would and checks which entries they offer. The picks
// change the overlay's texts, while the context keeps its open ports and its host because OK is
// not pressed.
TEST_F(CommandsTest, SetupsPopupsOfferTheListsAndAPickIsNotAppliedBeforeOk)
{
    installHost(false);
    addKeyboard();
    settings().setValue("PortName", "Tolvex QZ");
    EditorMainWindow &w = openActive();
    ASSERT_NE(w.overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr);
    w.overlays().find<AutoSync>(OverlayKind::AutoSync)->close();
    ASSERT_TRUE(waitForNoOverlay());
    w.fileSetup();
    ::Setup *setup = w.overlays().find<::Setup>(OverlayKind::Setup);
    ASSERT_NE(setup, nullptr);

    // Picks the entry of the open popup that starts with the text.
    QStringList offered;
    // Has to be called before the click that opens the popup. The click comes back after the menu
    // has closed, so the choice is made by a timer that fires while the menu is up. That is also
    // why the list can be compared right after the click, without a wait.
    const auto pick = [&](const QString &text) {
        // The text is copied because the parameter is gone by the time the timer fires; the list
        // is captured by reference and lives until the test ends.
        QTimer::singleShot(50, [&, text] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            offered.clear();
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                // The list holds trimmed texts, but the match below uses the text as it is, so
                // padding is allowed behind an entry and not before it.
                offered << action->text().trimmed();
                if (action->text().startsWith(text))
                    chosen = action;
            }
            EXPECT_EQ(menu->width(), 265);
            ASSERT_NE(chosen, nullptr);
            // The entry is made current and then taken with Return, so the pick passes through the
            // menu's own key handling.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    };
    pick(QString::fromLatin1(Host));
    QTest::mouseClick(setup->btnDAWName, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList({"Veltra 9", "Other"}));
    EXPECT_EQ(setup->txtDAWName->text(), "Veltra 9");

    pick(QStringLiteral("Not Assigned"));
    QTest::mouseClick(setup->btnMidiPort, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList({"Not Assigned", "Tolvex QZ"}));
    EXPECT_EQ(setup->txtMidiPort->text(), "Not Assigned");

    // Nothing has changed yet.
    EXPECT_TRUE(w.context().portsOpen());
    EXPECT_EQ(w.context().dawName(), "Other");
}

// No port is stored, so the window starts with its ports closed and the failure comes from Setup's
// OK alone. The error overlay may open after Setup has gone, and it names the keyboard.
TEST_F(CommandsTest, APortThatFailsToOpenIsNamedOnceSetupHasGone)
{
    addKeyboard();
    EditorMainWindow &w = openActive();
    ASSERT_EQ(w.context().portsOpen(), false);
    // The failure is set after the window has opened and before Setup's OK, on two of the
    // keyboard's devices.
    driver->setOpenFails(keyboard->deviceName(1), true);
    driver->setOpenFails(keyboard->deviceName(3), true);

    w.fileSetup();
    ::Setup *setup = w.overlays().find<::Setup>(OverlayKind::Setup);
    ASSERT_NE(setup, nullptr);
    ASSERT_EQ(setup->txtMidiPort->text(), "Not Assigned");
    // Entry 0 is "Not Assigned", so 1 is the first keyboard. Its name shows in the overlay at
    // once; opening it is tried on OK.
    setup->choosePort(1);
    EXPECT_EQ(setup->txtMidiPort->text(), "Tolvex QZ");
    QPointer<::Setup> guard = setup;
    QTest::mouseClick(setup->btnOK, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return w.overlays().find<PortOpenError>(OverlayKind::PortOpenError) != nullptr; }));
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(w.overlays().find<PortOpenError>(OverlayKind::PortOpenError)->txtMessage->text(), "Tolvex QZ");
}

// The same key is pressed on both pages with the same edited bank. On the library page the user
// bank and the edit flag must stay as they are; on the template page the edit must arrive in the
// user bank.
TEST_F(CommandsTest, SaveBanksKeyDoesNothingOnTheLibraryPage)
{
    EditorMainWindow &w = openActive();
    // Bank 0 stands for an edited user bank: Ctrl+S would write it back.
    const int bank = addUserBank(QStringLiteral("Source"));
    // Bank 0 becomes a copy of the user bank, is told which bank it came from and is then edited.
    // All three are needed for Save to have an edit and a bank to write it to.
    api->copyBank(bank, 0);
    w.context().setSourceBank(bank);
    editCurrentBank();
    // The state was set directly and not by a command, so the menu has to be told to look at it
    // again.
    w.updatesMenuEnabled();
    ASSERT_TRUE(findAction(w, "&Save Bank")->isEnabled());
    const MemAddress cc(bank, 0, 0, MemAddress::CcNumberItem);
    const int savedCc = api->valueCell(cc)->value();

    w.viewLibrary();
    EXPECT_FALSE(findAction(w, "&Save Bank")->isEnabled());
    // Two ways in: the key goes through the disabled action, while the call after it goes round
    // the menu, so the command has to check the page itself.
    press(&w, Qt::Key_S, Qt::ControlModifier);
    w.fileSaveBank();
    EXPECT_EQ(api->valueCell(cc)->value(), savedCc);
    EXPECT_EQ(editFlag(), 1);

    // On the template page Ctrl+S writes the bank back.
    w.viewTemplate();
    press(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(editFlag(), 0);
    // The user bank's first knob now differs from the value read before, so the edit was copied
    // into it and the flag was not just cleared.
    EXPECT_NE(api->valueCell(cc)->value(), savedCc);
}

// Checks the menu on both pages and then deletes a bank for real: first answered with No, which
// keeps it, then with Yes, which removes the bank, its file and its row in the list.
TEST_F(CommandsTest, OnTheLibraryPageTheBankCommandsFollowTheSelectionAndDeleteAsksFirst)
{
    EditorMainWindow &w = openActive();
    const int bank = addUserBank(QStringLiteral("Old Set"));
    w.viewLibrary();
    EditorLibrary &library = *w.libraryPage();
    // The bank was added behind the page's back, so the list has to be built again before its row
    // can be looked up.
    library.updateBankList();
    // The list works with rows and not bank numbers; rowToBank() holds the bank of each row, so
    // the position of the bank in it is the row to select.
    library.listBank->setValue(library.rowToBank().indexOf(bank));
    w.updatesMenuEnabled();

    // Page 1 with a user bank selected: the bank commands; Save As is the template page's.
    EXPECT_FALSE(findAction(w, "Save Bank &As...")->isEnabled());
    for (const char *text : {"&New Bank", "&Import...", "&Export...", "Duplicate Bank", "&Delete Bank", "&Copy"})
        EXPECT_TRUE(findAction(w, text)->isEnabled()) << text;
    // Called directly although its menu entry is off: the command itself must refuse to run on
    // this page.
    w.fileSaveBankAs();
    EXPECT_EQ(w.overlays().find<SaveAs>(OverlayKind::SaveAs), nullptr);

    // No keeps the bank.
    w.fileDeleteBank();
    ASSERT_NE(w.overlays().find<DeleteBank>(OverlayKind::DeleteBank), nullptr);
    EXPECT_EQ(w.overlays().find<DeleteBank>(OverlayKind::DeleteBank)->txtMessage->text(), "Delete Old Set ?");
    press(w.overlays().find<DeleteBank>(OverlayKind::DeleteBank), Qt::Key_N);
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_NE(api->bankAvailable(bank)->value(), 0);

    // Yes deletes it through the page, file and all.
    const QString file = fileName(bank);
    // The path is read while the bank still exists, so that its file can be looked for after the
    // deletion.
    ASSERT_TRUE(QFile::exists(file));
    w.fileDeleteBank();
    ASSERT_NE(w.overlays().find<DeleteBank>(OverlayKind::DeleteBank), nullptr);
    press(w.overlays().find<DeleteBank>(OverlayKind::DeleteBank), Qt::Key_Return);
    ASSERT_TRUE(waitForNoOverlay());
    EXPECT_FALSE(QFile::exists(file));
    // An index of -1 means that no row stands for the bank any more.
    EXPECT_EQ(library.rowToBank().indexOf(bank), -1);

    // Back on the template page the bank commands are off again.
    w.viewTemplate();
    EXPECT_TRUE(findAction(w, "Save Bank &As...")->isEnabled());
    for (const char *text : {"&New Bank", "&Import...", "&Export...", "Duplicate Bank", "&Delete Bank"})
        EXPECT_FALSE(findAction(w, text)->isEnabled()) << text;
}

// Two saves fail in one run: Setup's OK and the window's place at closing. The user is told of the
// first one, and the settings file must come through both unchanged, with no leftovers beside it.
TEST_F(CommandsTest, ASettingsSaveThatFailsIsToldOnceAndLeavesTheOldFile)
{
    // A settings file that a disk with little room left cannot hold anew.
    settings().setValue("Padding", QString(4000, u'o'));
    const QString path = home.filePath("settings/Tolvex/QZ Editor.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    UserPointer::WarningGuard guard;
    EditorMainWindow &w = openActive();
    ASSERT_TRUE(messages.isEmpty());
    {
        // The padding alone is 4000 characters, so a complete new settings file cannot fit into
        // 2048 bytes. The limit holds until the end of this block.
        const FileSizeLimit fullDisk(2048);
        ASSERT_TRUE(fullDisk.isActive());
        // Setup's OK stores the host chosen ("Other"): the first save that fails.
        w.fileSetup();
        ASSERT_NE(w.overlays().find<::Setup>(OverlayKind::Setup), nullptr);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The key goes to the widget that has the focus, as a user's would, and has to find its
        // way from there to OK.
        press(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitForNoOverlay());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first().icon, QMessageBox::Critical);
        EXPECT_EQ(messages.first().title, "QZ Editor");
        EXPECT_TRUE(messages.first().text.startsWith("Settings : " + path + " cannot be written."))
            << qPrintable(messages.first().text);

        // The window is moved and closed: its place fails to save as well, untold.
        UserPointer::drag(&w, QPoint(300, 12), QPoint(40, 30));
        // The window was moved just before, so closing it has a new place to store.
        UserPointer::click(w.btnWindowClose, w.btnWindowClose->rect().center());
        ASSERT_TRUE(waitFor([&] { return !w.isVisible(); }));
        // Destroyed while the limit is still in force, so anything saved on the way out fails as
        // well and is covered by the message count below.
        window.reset();
    }
    EXPECT_EQ(messages.size(), 1) << "told once in a run";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == old) << "the old file is kept byte for byte";
    // Hidden files are listed too, so a temporary or lock file left by a failed save would be
    // found even if its name starts with a dot.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QZ Editor.conf"});
    EXPECT_TRUE(guard.warnings().isEmpty()) << qPrintable(guard.warnings().join('\n'));
}
