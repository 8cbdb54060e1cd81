// Pictures of every overlay of the main window and of its open File menu, as
// a real X window shows them (run under Xvfb), compared with their
// references.
#include "OverlayFixture.h"
#include "ScreenshotSetup.h"

#include "editor/overlays/About.h"
#include "editor/overlays/AnalyzeVSTi.h"
#include "editor/overlays/CloseConfirm.h"
#include "editor/overlays/DeleteBank.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/overlays/PortOpenError.h"
#include "editor/overlays/RenameCaution.h"
#include "editor/overlays/SaveAs.h"
#include "editor/overlays/Setup.h"
#include "vsti/VSTiInfo.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace {

// Drives a real main window through its own menu actions and compares what the screen then shows
// with stored reference pictures. Each test opens the window at a fixed place, brings up one
// overlay, captures it, closes it and waits until no overlay is left before the next, so that no
// picture holds a leftover. The second test follows one flow instead: the setup's OK starts the
// scan, and the File menu is pictured once the scan has gone.
class OverlayScreenshotTest : public OverlayFixture
{
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        prepareScreenshots();
    }

    // A failed exposure is an EXPECT because the ASSERT macros return without a value, which a
    // function that returns a reference cannot do.
    EditorMainWindow &openOnScreen()
    {
        EditorMainWindow &w = openActive();
        w.move(40, 40);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // The screen's picture of the area, which holds popups as well.
    // Areas in moving (picture coordinates) are left out of the comparison.
    void capture(const QRect &area, const QString &name, const QList<QRect> &moving = {})
    {
        // Turns the event loop so that pending paints reach the screen, since the grab reads only
        // what is already drawn there.
        QTest::qWait(150);
        // Window id 0 stands for the whole screen, so the area is in screen coordinates.
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                                             area.height());
        // A mismatch is recorded without ending the test, so the remaining pictures are still
        // compared.
        EXPECT_TRUE(matchesReference(picture.toImage(), name, QStringLiteral(QZ_SCREENSHOT_DIR), moving));
    }

    void capture(EditorMainWindow &w, const QString &name, const QList<QRect> &moving = {})
    {
        capture(w.frameGeometry(), name, moving);
    }
};

} // namespace

TEST_F(OverlayScreenshotTest, ConfirmationsAndNotices)
{
    EditorMainWindow &w = openOnScreen();
    addUserBank(QStringLiteral("Live Set"));
    editCurrentBank();

    w.fileSaveBankAs();
    ASSERT_NE(w.overlays().find<SaveAs>(OverlayKind::SaveAs), nullptr);
    // The name of the bank added above, so OK raises the overwrite panel.
    w.overlays().find<SaveAs>(OverlayKind::SaveAs)->editBankName->setText(QStringLiteral("Live Set"));
    capture(w, QStringLiteral("save-as"));
    QTest::mouseClick(w.overlays().find<SaveAs>(OverlayKind::SaveAs)->btnOK, Qt::LeftButton);
    ASSERT_NE(w.overlays().find<SaveAs>(OverlayKind::SaveAs)->overwritePanel(), nullptr);
    capture(w, QStringLiteral("save-as-overwrite"));
    // deleteLater() takes effect only when the event loop runs, hence the wait before the overlay
    // itself is closed.
    w.overlays().find<SaveAs>(OverlayKind::SaveAs)->overwritePanel()->deleteLater();
    ASSERT_TRUE(waitFor([&] { return w.overlays().find<SaveAs>(OverlayKind::SaveAs)->overwritePanel() == nullptr; }));
    w.overlays().find<SaveAs>(OverlayKind::SaveAs)->close();
    ASSERT_TRUE(waitForNoOverlay());

    w.helpAbout();
    capture(w, QStringLiteral("about"));
    w.overlays().find<About>(OverlayKind::About)->close();
    ASSERT_TRUE(waitForNoOverlay());

    w.showRenameCaution(QStringLiteral("Live Set"));
    capture(w, QStringLiteral("rename-caution"));
    w.overlays().find<RenameCaution>(OverlayKind::RenameCaution)->close();
    ASSERT_TRUE(waitForNoOverlay());

    w.showPortOpenError(QStringLiteral("Tolvex QZ"));
    capture(w, QStringLiteral("port-open-error"));
    w.overlays().find<PortOpenError>(OverlayKind::PortOpenError)->close();
    ASSERT_TRUE(waitForNoOverlay());

    w.viewLibrary();
    w.libraryPage()->updateBankList();
    // The list is set by row, so the row that holds bank 4 is looked up first.
    w.libraryPage()->listBank->setValue(w.libraryPage()->rowToBank().indexOf(4));
    w.updatesMenuEnabled();
    w.fileDeleteBank();
    ASSERT_NE(w.overlays().find<DeleteBank>(OverlayKind::DeleteBank), nullptr);
    capture(w, QStringLiteral("delete-bank"));
    w.overlays().find<DeleteBank>(OverlayKind::DeleteBank)->close();
    ASSERT_TRUE(waitForNoOverlay());
    w.viewTemplate();

    w.close();
    ASSERT_NE(w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm), nullptr);
    capture(w, QStringLiteral("close-confirm"));
    QTest::mouseClick(w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm)->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(waitForNoOverlay());
}

TEST_F(OverlayScreenshotTest, SetupScanAndTheFileMenu)
{
    installHost(false);
    addKeyboard();
    // A plug-in that keeps the scanner busy, so the scan overlay stays up long enough to be
    // pictured.
    addPlugin("Slow Strings.vst3", "@@hang\n");
    EditorMainWindow &w = openOnScreen();
    w.context().vstiInfo()->setScannerTimeout(3000);

    w.fileSetup();
    // The leading :: is needed: inside a test body, plain Setup finds a member of that name in
    // testing::Test.
    ASSERT_NE(w.overlays().find<::Setup>(OverlayKind::Setup), nullptr);
    w.overlays().find<::Setup>(OverlayKind::Setup)->choosePort(1);
    w.overlays().find<::Setup>(OverlayKind::Setup)->chooseDAW(QString::fromLatin1(Host));
    capture(w, QStringLiteral("setup"));

    // The scan of the new host, while the scanner works on a plug-in.
    QTest::mouseClick(w.overlays().find<::Setup>(OverlayKind::Setup)->btnOK, Qt::LeftButton);
    // The overlay can be up before it names a file, so both are awaited; the null check comes
    // first because find may still return nothing.
    ASSERT_TRUE(waitFor([&] { return w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi) && !w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi)->txtAnalyzeFile->text().isEmpty(); }));
    // The running lamp moves with the clock.
    QLabel *lamp = w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi)->lblAnimation;
    capture(w, QStringLiteral("scan"), {QRect(lamp->mapTo(&w, QPoint()), lamp->size())});
    ASSERT_TRUE(waitFor([&] { return w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi) == nullptr; }, 20000));
    // This overlay may or may not follow the scan; if it does, it must not cover the menu's
    // picture.
    if (w.overlays().find<AutoSync>(OverlayKind::AutoSync)) {
        w.overlays().find<AutoSync>(OverlayKind::AutoSync)->close();
        ASSERT_TRUE(waitForNoOverlay());
    }

    // The File menu, open with its submenu.
    QMenu *file = w.menuBar()->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    QRect area;
    // exec() below blocks in its own event loop until the menu closes. The capture is therefore
    // queued beforehand, runs inside that loop, and closes the menu to let exec() return.
    QTimer::singleShot(300, [&] {
        area = w.frameGeometry().united(file->geometry());
        capture(area.adjusted(0, 0, 40, 20), QStringLiteral("menu-file"));
        file->close();
    });
    file->exec(w.menuBar()->mapToGlobal(w.menuBar()->actionGeometry(w.menuBar()->actions().first()).bottomLeft()));
    // The area is still empty if the menu closed before the timer fired, so this proves that the
    // picture was taken.
    EXPECT_FALSE(area.isEmpty());
}
