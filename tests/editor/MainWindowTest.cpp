// The main window from construction on: ports, synchronisation, banks,
// position and the overlays, with the real memory image and MIDI layer.
#include "MainWindowFixture.h"

#include "editor/overlays/AnalyzeVSTi.h"
#include "editor/CApplication.h"
#include "editor/overlays/EditorOverlap.h"
#include "editor/overlays/PortNotFound.h"
#include "editor/overlays/PortOpenError.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QTest>
#include <QTimer>

namespace {

// An overlay of no particular kind, standing for any command overlay.
class PlainOverlay : public EditorOverlap
{
public:
    explicit PlainOverlay(EditorMainWindow *window) : EditorOverlap(window->context(), window) {}
};

// Closes an overlay and lets it go, as the event loop does after a click.
void closeOverlay(QWidget *overlay)
{
    // The guard turns null when the overlay object is destroyed, so the wait proves deletion and
    // not just hiding. An ASSERT in here leaves this helper alone, so the calling test carries on
    // after a failure.
    QPointer<QWidget> guard(overlay);
    ASSERT_TRUE(overlay->close());
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }, 2000));
}

// The length is tested first so that bytes 2 and 5 exist before they are read. The shift drops the
// low half of byte 2: 0x30 and 0x3F both give 3 and match, while 0x10 gives 1 and does not.
bool hasTemplateNumberRequest(const SimulatedKeyboard &keyboard)
{
    // F0 43 3n 7F 09 0A 00 00 F7: the request for the current template number.
    for (const auto &message : keyboard.received())
        if (message.size() == 9 && (message[2] >> 4) == 3 && message[5] == 0x0A)
            return true;
    return false;
}

} // namespace

TEST_F(MainWindowFixture, FirstStartOpensTheKeyboardAndTakesOverItsMemory)
{
    // The keyboard is plugged in before the window opens, because the port list and the chosen
    // port are checked right after construction.
    addKeyboard();
    EditorMainWindow &w = open();

    EXPECT_EQ(w.context().portNameList(), (QStringList{"Not Assigned", "Tolvex QZ"}));
    // Entry 0 of the port list is "Not Assigned", so the first keyboard found has index 1.
    EXPECT_EQ(w.context().currentPortIndex(), 1);
    EXPECT_TRUE(w.context().portsOpen());
    // Port 3 is opened in both directions and port 1 for input, while port 2 of the same keyboard
    // must be left alone.
    EXPECT_TRUE(driver->isInputOpen(keyboard->deviceName(1)));
    EXPECT_TRUE(driver->isInputOpen(keyboard->deviceName(3)));
    EXPECT_TRUE(driver->isOutputOpen(keyboard->deviceName(3)));
    EXPECT_FALSE(driver->isInputOpen(keyboard->deviceName(2)));
    EXPECT_FALSE(settings().contains("PortName")) << "written only when a port is chosen";
    ASSERT_NE(w.overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr);
    EXPECT_TRUE(w.overlays().find<AutoSync>(OverlayKind::AutoSync)->isVisible());
    EXPECT_EQ(w.overlays().find<AutoSync>(OverlayKind::AutoSync)->pos(), EditorOverlap::Place);
    EXPECT_EQ(w.overlays().find<AutoSync>(OverlayKind::AutoSync)->txtMidiPort->text(), "Tolvex QZ");
    EXPECT_FALSE(w.menuBar()->isEnabled());
    EXPECT_FALSE(w.lblOnline->isVisible());

    // The keyboard shows activity: the overlay starts and receives its dump.
    keyboard->pulseWatchPort();
    // The overlay is looked up afresh on each poll instead of through a kept pointer, because it
    // is destroyed when the synchronisation succeeds.
    ASSERT_TRUE(waitFor([&] { return !w.overlays().find<AutoSync>(OverlayKind::AutoSync); }));
    EXPECT_EQ(templateName(2, 0), "Template 1");
    // Template indexes count from zero: the last of the 30 templates has index 29 and carries the
    // name "Template 30".
    EXPECT_EQ(templateName(2, 29), "Template 30");
    EXPECT_EQ(templateName(0, 29), "Template 30") << "bank 0 is a copy of the dump";
    EXPECT_EQ(bankName(2), "QZ Backup");
    EXPECT_TRUE(api->isOnline());
    EXPECT_TRUE(w.lblOnline->isVisible());
    EXPECT_TRUE(hasTemplateNumberRequest(*keyboard));
    EXPECT_TRUE(w.menuBar()->isEnabled());
    EXPECT_EQ(w.overlays().openCount(), 0);
    EXPECT_TRUE(w.btnWindowClose->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
}

TEST_F(MainWindowFixture, WithoutAKeyboardThePortNotFoundNoticeShows)
{
    addKeyboard("Other Synth");  // not a keyboard of ours
    EditorMainWindow &w = open();
    EXPECT_EQ(w.context().portNameList(), QStringList{"Not Assigned"});
    EXPECT_EQ(w.context().currentPortIndex(), 0);
    EXPECT_EQ(w.overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr);
    ASSERT_NE(w.overlays().find<PortNotFound>(OverlayKind::PortNotFound), nullptr);
    EXPECT_EQ(w.overlays().find<PortNotFound>(OverlayKind::PortNotFound)->txtMessage->text(), " MIDI port is not found.");

    // Return, Enter and Escape all dismiss it, each as a short click of OK.
    w.activateWindow();
    // Key events need an active window, so the test stops here if activation does not come
    // through.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.overlays().find<PortNotFound>(OverlayKind::PortNotFound), Qt::Key_Escape);
    // The key starts an animated click, so the notice goes a moment later and has to be waited
    // for.
    ASSERT_TRUE(waitFor([&] { return !w.overlays().find<PortNotFound>(OverlayKind::PortNotFound); }, 2000));
    EXPECT_TRUE(w.menuBar()->isEnabled());
}

TEST_F(MainWindowFixture, ChoosingNotAssignedStoredAtAnEarlierStartOpensNothing)
{
    // Stored before open(), since the choice is taken up at start. With no stored name the
    // keyboard would be opened by itself, as on a first start.
    settings().setValue("PortName", "Not Assigned");
    addKeyboard();
    EditorMainWindow &w = open();
    EXPECT_EQ(w.context().currentPortIndex(), 0);
    EXPECT_FALSE(driver->isInputOpen(keyboard->deviceName(3)));
    EXPECT_EQ(w.overlays().openCount(), 0);
}

TEST_F(MainWindowFixture, PortChoiceOpensClosesAndRemembers)
{
    addKeyboard();
    EditorMainWindow &w = open();
    closeOverlay(w.overlays().find<AutoSync>(OverlayKind::AutoSync));
    // Being online gives both later steps something to show: choosing the open port again must
    // leave this state alone, and "Not Assigned" must clear it.
    api->setOnline(1);

    // The keyboard that is open already: nothing reopens, the name is still stored.
    driver->setOpenFails(keyboard->deviceName(1), true);
    // With port 1 set to fail, any attempt to reopen it would leave the ports closed, so
    // portsOpen() staying true shows that none was made. The setting stays in force and makes the
    // later selectPort(1) fail, once "Not Assigned" has closed the ports.
    w.context().selectPort(1);
    EXPECT_TRUE(w.context().portsOpen());
    EXPECT_TRUE(api->isOnline());
    EXPECT_EQ(settings().value("PortName").toString(), "Tolvex QZ");

    // "Not Assigned" closes the ports and marks the keyboard offline.
    w.context().selectPort(0);
    EXPECT_FALSE(driver->isInputOpen(keyboard->deviceName(3)));
    EXPECT_FALSE(api->isOnline());
    EXPECT_TRUE(api->notifyPortActivation());
    EXPECT_EQ(settings().value("PortName").toString(), "Not Assigned");

    // A keyboard whose ports fail to open: the notice names it.
    w.context().selectPort(1);
    EXPECT_FALSE(w.context().portsOpen());
    EXPECT_EQ(w.context().failedPortName(), "Tolvex QZ");
    ASSERT_NE(w.overlays().find<PortOpenError>(OverlayKind::PortOpenError), nullptr);
    EXPECT_EQ(w.overlays().find<PortOpenError>(OverlayKind::PortOpenError)->txtMessage->text(), "Tolvex QZ");
    // The chosen name is stored although its ports did not open, replacing the "Not Assigned" of
    // the step before.
    EXPECT_EQ(settings().value("PortName").toString(), "Tolvex QZ");
}

TEST_F(MainWindowFixture, StartingWithNotAssignedClosesThePortsAndFails)
{
    addKeyboard();
    EditorMainWindow &w = open();
    AutoSync *sync = w.overlays().find<AutoSync>(OverlayKind::AutoSync);
    ASSERT_NE(sync, nullptr);
    // isVisibleTo() asks whether the button would show if the overlay did, so the answer does not
    // depend on the state of the main window.
    EXPECT_TRUE(sync->btnStart->isVisibleTo(sync));
    sync->choosePort(0);
    EXPECT_EQ(sync->txtMidiPort->text(), "Not Assigned");
    EXPECT_FALSE(sync->btnStart->isVisibleTo(sync));

    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(sync, Qt::Key_Return);  // still clicks the hidden Start
    ASSERT_TRUE(waitFor([&] { return sync->hasFailed(); }, 2000));
    EXPECT_FALSE(driver->isInputOpen(keyboard->deviceName(3)));
    EXPECT_EQ(w.context().currentPortIndex(), 0);
    EXPECT_EQ(settings().value("PortName").toString(), "Not Assigned");

    // Choosing the keyboard again offers Retry, not Start.
    sync->choosePort(1);
    // hasFailed() has been reached by now, and a failed overlay shows Retry in the place where a
    // fresh one shows Start.
    EXPECT_TRUE(sync->btnRetry->isVisibleTo(sync));
    EXPECT_FALSE(sync->btnStart->isVisibleTo(sync));
}

TEST_F(MainWindowFixture, StayOnTopChangesOnlyTheHint)
{
    EditorMainWindow &w = open();
    w.btnWindowStaysOnTop->click();
    EXPECT_TRUE(w.isStayingOnTop());
    // In Qt, changing the window flags of a visible widget hides it. The hint is therefore checked
    // on the widget and on the native window behind it, together with the window still being
    // visible.
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.isVisible()) << "the window is not hidden by the change";
    w.btnWindowStaysOnTop->click();
    EXPECT_FALSE(w.isStayingOnTop());
    EXPECT_FALSE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    // Taking the hint away must clear that one flag and keep the others, such as the frameless
    // one.
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
}

TEST(AutoSyncLampTest, TheLampSlidesInFromTheLeftAndStartsOverAtTheRightEdge)
{
    // With a lamp 40 pixels wide, step 0 draws at 7 - 40 = -33, so 7 pixels of it show. Step 1
    // draws at -26 and shows 14.
    const int lamp = 40;
    const int label = 259;
    QList<int> lefts;
    int step = 0;
    // Step 0 is both the start and the sign of starting over, so the test has to come after the
    // body. The limit of 100 ends the loop if the step does not return to 0.
    do {
        lefts.append(AutoSync::lampLeft(step, lamp));
        step = AutoSync::nextLampStep(step, lamp, label);
    } while (step != 0 && lefts.size() < 100);
    EXPECT_EQ(lefts.first(), 7 - lamp);
    EXPECT_EQ(lefts.value(1), 14 - lamp);
    // The last drawn left edge is the first whose left + 7 reaches the label's width.
    EXPECT_GE(lefts.last() + 7, label);
    // Step 40 draws at 7 x 40 - 33 = 247, and 247 + 7 = 254 is still below 259, so one more step
    // follows.
    EXPECT_LT(lefts.value(lefts.size() - 2) + 7, label);
    EXPECT_EQ(lefts.size(), 42);  // steps 0 to 41: 7 x 41 - 33 + 7 = 261
}

TEST_F(MainWindowFixture, AMessageBoxIsNotHiddenBehindAWindowThatStaysOnTop)
{
    // Recorded while the window opens, the toolkit's own box afterwards.
    bool opened = false;
    // The recorder is copied into the lambda before the assignment replaces it. Reading
    // services.messageBox inside the lambda would call the lambda itself without end.
    services.messageBox = [&, record = services.messageBox](QMessageBox::Icon icon, const QString &text,
                                                            const QString &title, QMessageBox::StandardButtons buttons,
                                                            QMessageBox::StandardButton defaultButton) {
        // The choice is made at call time through the captured reference, so setting opened later
        // switches to the real box without installing another function.
        return (opened ? EditorServices::toolkitMessageBox : record)(icon, text, title, buttons, defaultButton);
    };
    EditorMainWindow &w = open();
    opened = true;
    w.btnWindowStaysOnTop->click();
    // Starts as true, the value that fails the check below, so a timer that does not run cannot
    // pass for a hint that was taken off.
    bool onTopWhileShown = true;
    QString shownTitle;
    // critical() blocks in the event loop of the modal box. The timer has to be started before
    // that call and then fires inside the loop, where it can inspect the box and answer it.
    QTimer::singleShot(50, [&] {
        onTopWhileShown = w.windowHandle()->flags() & Qt::WindowStaysOnTopHint;
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownTitle = box->windowTitle();
        // done() ends the box's loop, and its argument becomes the answer that critical() returns.
        // Without it the test would hang on the open box.
        box->done(QMessageBox::Ok);
    });
    EXPECT_EQ(w.context().critical(QStringLiteral("Bank Preset : File is not found."), QStringLiteral("QZ Editor")),
              QMessageBox::Ok);
    EXPECT_FALSE(onTopWhileShown);
    EXPECT_EQ(shownTitle, "QZ Editor");
    // The hint is off just while the box is up, and must be back on the native window once
    // critical() has returned.
    EXPECT_TRUE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.isStayingOnTop());
}

TEST_F(MainWindowFixture, ASilentKeyboardEndsInTheErrorPictureAndReturnRetries)
{
    addKeyboard();
    keyboard->setSilent(true);
    services.syncTimeouts.confirmMs = 10000;  // only the retry's confirmation waits
    EditorMainWindow &w = open();
    AutoSync *sync = w.overlays().find<AutoSync>(OverlayKind::AutoSync);
    ASSERT_NE(sync, nullptr);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    QTest::keyClick(sync, Qt::Key_Return);  // clicks Start
    // Start is clicked with an animation, so receiving begins some time after the key press.
    ASSERT_TRUE(waitFor([&] { return sync->isReceiving(); }, 2000));
    EXPECT_TRUE(sync->isBusy());
    EXPECT_FALSE(w.btnWindowClose->isVisible());
    EXPECT_TRUE(sync->lblAnimation->isVisible());
    EXPECT_EQ(sync->txtMessage->text(), "Receiving");
    // close() returns false when the close event is refused, which a busy overlay has to do.
    EXPECT_FALSE(sync->close()) << "no closing while waiting";
    // The overlay is still receiving at this point; after the failure below, the main window's
    // close button is offered again.
    w.close();
    EXPECT_TRUE(w.isVisible()) << "nor does the main window close";

    ASSERT_TRUE(waitFor([&] { return sync->hasFailed(); }, 3000));
    EXPECT_TRUE(sync->lblError->isVisible());
    EXPECT_TRUE(sync->btnRetry->isVisible());
    EXPECT_TRUE(sync->btnCancel->isVisible());
    EXPECT_FALSE(sync->btnStart->isVisible());
    EXPECT_FALSE(sync->lblAnimation->isVisible());
    EXPECT_FALSE(sync->isBusy());
    EXPECT_TRUE(w.btnWindowClose->isVisible());
    EXPECT_FALSE(api->isBulkReceiveEnabled());

    // Port activity no longer restarts a failed overlay; Return does, through Retry.
    sync->startIfIdle();
    EXPECT_FALSE(sync->isReceiving());
    // Counting the clicks shows that Return went through the Retry button, and that it did so
    // once, and not by some other way into receiving.
    int retries = 0;
    QObject::connect(sync->btnRetry, &QAbstractButton::clicked, [&] { ++retries; });
    QTest::keyClick(sync, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return sync->isReceiving(); }, 2000));
    EXPECT_EQ(retries, 1);

    // A keyboard that wakes up completes the retry.
    ASSERT_TRUE(waitFor([&] { return !sync->isReceiving(); }, 3000));
    keyboard->setSilent(false);
    QTest::keyClick(sync, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !w.overlays().find<AutoSync>(OverlayKind::AutoSync); }));
    EXPECT_TRUE(api->isOnline());
}

TEST_F(MainWindowFixture, AnEditedBankGoesToTheKeyboardAfterItReconnects)
{
    addKeyboard();
    EditorMainWindow &w = open();
    keyboard->pulseWatchPort();
    // Both conditions are needed: the overlay being gone says that the synchronisation ended, and
    // being online says that it succeeded. From here the memory and the keyboard hold the same
    // templates.
    ASSERT_TRUE(waitFor([&] { return !w.overlays().find<AutoSync>(OverlayKind::AutoSync) && api->isOnline(); }));

    // Edited while the keyboard was away.
    api->setOnline(0);
    const MemAddress name(0, 4, MemAddress::TemplateNameItem, -1);
    ASSERT_TRUE(api->setStringValue(name, QStringLiteral("Edited")));
    EXPECT_EQ(keyboard->templateName(4), "Template 5");

    // The keyboard comes back. The synchronisation it starts may send the
    // bank and close before a look at the window would find it open, so its
    // request is noted as it opens.
    bool opened = false;
    bool sendRequested = false;
    QObject::connect(&w.overlays(), &OverlayHost::anyOpenChanged, &w, [&](bool anyOpen) {
        // The signal also reports that no overlay is open any more, so the request is read when
        // one has opened and that one is the synchronisation.
        if (AutoSync *sync = w.overlays().find<AutoSync>(OverlayKind::AutoSync); anyOpen && sync) {
            opened = true;
            sendRequested = sync->sendRequest();
        }
    });
    // The first synchronisation sent a template number request. Without clearing it here, the last
    // check would find that old message.
    keyboard->clearReceived();
    keyboard->pulseWatchPort();
    // No overlay is open until the pulse has been handled, so the lookup alone would be satisfied
    // at once. The opened flag makes the wait cover the overlay's whole life.
    ASSERT_TRUE(waitFor([&] { return opened && !w.overlays().find<AutoSync>(OverlayKind::AutoSync); }));
    EXPECT_TRUE(sendRequested);
    EXPECT_EQ(keyboard->templateName(4), "Edited");
    EXPECT_TRUE(api->isOnline());
    EXPECT_FALSE(hasTemplateNumberRequest(*keyboard)) << "a send receives nothing";
}

TEST_F(MainWindowFixture, UnusableUserBanksAreReportedAndMovedAside)
{
    // The folder and the file must exist before open(), because user banks are loaded while the
    // window starts.
    QDir().mkpath(dataFolder());
    // Well-formed XML with a bank name and nothing else in the bank: it can be parsed, and loading
    // fails on the missing contents.
    const QByteArray broken = "<!DOCTYPE QZEditorFile><bank version=\"1.0\"><name>Half</name></bank>";
    QFile file(dataFolder() + "/UserBankBroken.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();

    EditorMainWindow &w = open();
    EXPECT_EQ(w.context().dataFolder().absolutePath(), QDir(dataFolder()).absolutePath());
    // Fatal on purpose, since first() must not be called on an empty list.
    ASSERT_GE(messages.size(), 1);
    const ShownMessage &shown = messages.first();
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.title, "QZ Editor");
    EXPECT_EQ(shown.text, "Bank User : Parameter is not found.");
    // One renamed file and no file under the old name together show a move, neither a copy nor a
    // deletion.
    EXPECT_EQ(QDir(dataFolder()).entryList({"ErrorUserBank*.xml"}).size(), 1);
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(bankName(3), "Preset");
}

TEST_F(MainWindowFixture, StoredPositionIsPulledBackOntoThePrimaryScreen)
{
    settings().setValue("WindowX", 99999);
    settings().setValue("WindowY", -99999);
    EditorMainWindow &w = open();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Twenty pixels stay on screen in both directions. On an area of 1920 x 1080 at the origin,
    // right() is 1919 and x becomes 1900, leaving columns 1900 to 1919; y becomes 0 - 443 + 20 =
    // -423, leaving the lowest 20 rows.
    EXPECT_EQ(w.pos(), QPoint(area.right() - 19, area.top() - w.height() + 20));
    EXPECT_EQ(w.size(), QSize(470, 443));

    w.move(40, 30);
    // Destroying the window writes its position. The reference w is dead from here on, and the
    // next open() makes a new window.
    window.reset();
    EXPECT_EQ(settings().value("WindowX").toInt(), 40);
    EXPECT_EQ(settings().value("WindowY").toInt(), 30);

    settings().setValue("WindowX", "left");
    const QPoint unset = open().pos();
    EXPECT_NE(unset, QPoint(40, 30)) << "a position that does not convert is ignored";
}

TEST_F(MainWindowFixture, ADragThatLeavesTheTitleStripOffScreenIsPulledBack)
{
    EditorMainWindow &w = open();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    w.move(area.topLeft() + QPoint(100, 100));
    // The press point is the grip: the window moves by the cursor's distance from it, so (80, 30)
    // against (50, 10) gives 30 to the right and 20 down, from (100, 100) to (130, 120).
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    QTest::mouseMove(&w, QPoint(80, 30));
    EXPECT_EQ(w.pos(), area.topLeft() + QPoint(130, 120)) << "the window follows the cursor";
    // The window has moved along with the cursor, so the cursor is again at (50, 10) inside it.
    // Releasing at (80, 30) would stand for a further movement.
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_EQ(w.pos(), area.topLeft() + QPoint(130, 120)) << "still reachable: it stays";

    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    QTest::mouseMove(&w, QPoint(50 - 3000, 10));
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // At a width of 470 the window starts at left - 459 and ends at left + 10, so 11 columns stay
    // in reach. The vertical position was fine and is kept.
    EXPECT_EQ(w.pos(), QPoint(area.left() - w.width() + 11, area.top() + 120));
}

TEST_F(MainWindowFixture, RequestsWaitForTheOpenOverlayAndRunInTheirOrder)
{
    addKeyboard();
    EditorMainWindow &w = open();
    // The overlay from the start has to go first, or the plain one below would not be the one that
    // holds the others back.
    closeOverlay(w.overlays().find<AutoSync>(OverlayKind::AutoSync));
    ASSERT_EQ(w.overlays().openCount(), 0);
    EXPECT_TRUE(w.menuBar()->isEnabled());

    EditorOverlap *command = w.overlays().open(OverlayKind::Unlisted, [&] { return new PlainOverlay(&w); });
    EXPECT_FALSE(w.menuBar()->isEnabled());
    // The four requests are made in the reverse of the order in which they must open. A queue that
    // simply served the first request first would fail below.
    w.showPortNotFound();
    w.showPortOpenError(QStringLiteral("Tolvex QZ"));
    w.showAutoSync(false);
    w.showAnalyzeVSTi();
    EXPECT_EQ(w.overlays().openCount(), 1);
    EXPECT_EQ(w.overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr);
    EXPECT_EQ(w.overlays().find<PortOpenError>(OverlayKind::PortOpenError), nullptr);
    EXPECT_EQ(w.overlays().find<PortNotFound>(OverlayKind::PortNotFound), nullptr);
    EXPECT_TRUE(w.overlays().isPending(OverlayKind::AnalyzeVSTi));

    // Each goes in turn: the scan, synchronisation, then the port-open error, then not-found.
    closeOverlay(command);
    EXPECT_FALSE(w.overlays().isPending(OverlayKind::AnalyzeVSTi));
    ASSERT_NE(w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi), nullptr);
    EXPECT_EQ(w.overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr);
    // The scan closes by itself when it is done, so it is waited for, unlike the others, which are
    // closed by hand.
    ASSERT_TRUE(waitFor([&] { return w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi) == nullptr; }));
    ASSERT_NE(w.overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr);
    EXPECT_EQ(w.overlays().find<PortOpenError>(OverlayKind::PortOpenError), nullptr);
    EXPECT_EQ(w.overlays().openCount(), 1);
    closeOverlay(w.overlays().find<AutoSync>(OverlayKind::AutoSync));
    ASSERT_NE(w.overlays().find<PortOpenError>(OverlayKind::PortOpenError), nullptr);
    EXPECT_EQ(w.overlays().find<PortNotFound>(OverlayKind::PortNotFound), nullptr);
    closeOverlay(w.overlays().find<PortOpenError>(OverlayKind::PortOpenError));
    ASSERT_NE(w.overlays().find<PortNotFound>(OverlayKind::PortNotFound), nullptr);
    closeOverlay(w.overlays().find<PortNotFound>(OverlayKind::PortNotFound));
    EXPECT_EQ(w.overlays().openCount(), 0);
    EXPECT_TRUE(w.menuBar()->isEnabled());
    // openCount() is the host's own count. Looking through the window's children as well finds an
    // overlay that was dropped from the count but not deleted.
    EXPECT_EQ(w.findChildren<EditorOverlap *>().size(), 0);
}

TEST_F(MainWindowFixture, TabNeverMovesTheFocusAndOverlaysGoWithTheWindow)
{
    addKeyboard();
    EditorMainWindow &w = open();
    AutoSync *sync = w.overlays().find<AutoSync>(OverlayKind::AutoSync);
    ASSERT_NE(sync, nullptr);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // eventFilter() is public in QObject, so the call through this reference compiles whatever
    // access the window gives its override.
    QObject &filter = w;
    // True means that the filter swallows the event and the focus stays; the letter must get false
    // and so travel on to its target.
    EXPECT_TRUE(filter.eventFilter(sync->btnStart, &tab));
    EXPECT_TRUE(filter.eventFilter(&w, &backtab));
    EXPECT_FALSE(filter.eventFilter(sync->btnStart, &letter));

    // A busy overlay destroyed with the window leaves nothing dangling.
    keyboard->setSilent(true);
    sync->startIfIdle();
    ASSERT_TRUE(sync->isBusy());
    window.reset();
    SUCCEED();
}

TEST_F(MainWindowFixture, ASecondStartBringsTheRunningEditorForwardAndEnds)
{
    // Both processes find the lock and the socket in a runtime folder of this test's own.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // Both names must equal those the started program uses, or that program would take itself for
    // the first one and keep running.
    platform::SingleInstance running(QStringLiteral("Tolvex QZ Editor Mutex"),
                                     QStringLiteral("Tolvex QZ Editor Message 64bit"));
    ASSERT_EQ(running.acquire(), platform::SingleInstance::Start::First);
    ASSERT_TRUE(running.listen());
    QObject::connect(&running, &platform::SingleInstance::activationRequested, &CApplication::activateMainWindow);
    EditorMainWindow &w = open();
    // Tells activateMainWindow() which window to bring forward; it is taken back at the end,
    // before the fixture destroys the window.
    CApplication::setMainWindow(&w);

    auto secondStart = [&] {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(QZ_EDITOR_PATH), QStringList());
        // The running editor answers from this event loop while the second one waits.
        const bool ended = waitFor([&] { return second.state() == QProcess::NotRunning; }, 15000);
        if (!ended)
            second.kill();
        // Collects the process after a kill as well, so that the QProcess is not destroyed while
        // its program still runs.
        second.waitForFinished(1000);
        // A timeout or a crash becomes -1, which cannot be mistaken for the expected exit code 0.
        return ended && second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    };

    w.showMinimized();
    ASSERT_TRUE(w.isMinimized());
    EXPECT_EQ(secondStart(), 0);
    EXPECT_TRUE(waitFor([&] { return !w.isMinimized(); }, 2000));
    EXPECT_TRUE(w.isVisible());

    // With a popup open the request is taken and nothing else happens.
    w.showMinimized();
    QMenu popup;
    popup.addAction(QStringLiteral("entry"));
    popup.popup(QPoint(0, 0));
    // The popup must be the active one before the second start, since that is the state in which
    // the request has no effect on the window.
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    EXPECT_EQ(secondStart(), 0);
    EXPECT_TRUE(w.isMinimized());
    popup.close();

    CApplication::setMainWindow(nullptr);
    running.release();
    // Later tests in this process must not inherit a runtime folder that is deleted when this test
    // ends.
    qunsetenv("XDG_RUNTIME_DIR");
}
