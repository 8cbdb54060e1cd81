// Pictures of the main window and the synchronisation overlay as a real X
// window shows them (run under Xvfb), compared with their references.
#include "MainWindowFixture.h"
#include "ScreenshotSetup.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

class ScreenshotTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        prepareScreenshots();
    }

    // Captures the window from the screen and compares it with its
    // reference; the areas given may move from one run to the next.
    void capture(EditorMainWindow &w, const QString &name, const QList<QRect> &moving = {})
    {
        QTest::qWait(150);  // let the lamp move and every repaint land
        QPixmap picture = w.screen()->grabWindow(w.winId());
        if (picture.isNull())
            picture = w.grab();
        ASSERT_EQ(picture.size(), QSize(470, 443));
        EXPECT_TRUE(matchesReference(picture.toImage(), name, QStringLiteral(QZ_SCREENSHOT_DIR), moving));
    }

    EditorMainWindow &openOnScreen()
    {
        EditorMainWindow &w = open();
        w.move(40, 40);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
};

} // namespace

TEST_F(ScreenshotTest, MainWindowAndSynchronisationOverlay)
{
    addKeyboard();
    keyboard->setSilent(true);
    services.syncTimeouts = {1500, 10000};
    EditorMainWindow &w = openOnScreen();
    ASSERT_NE(w.overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr);
    capture(w, QStringLiteral("autosync-ready"));

    AutoSync *sync = w.overlays().find<AutoSync>(OverlayKind::AutoSync);
    sync->startIfIdle();
    ASSERT_TRUE(sync->isReceiving());
    QTest::qWait(300);
    // The running lamp moves with the clock.
    const QRect lamp(sync->lblAnimation->mapTo(&w, QPoint()), sync->lblAnimation->size());
    capture(w, QStringLiteral("autosync-running"), {lamp});

    ASSERT_TRUE(waitFor([&] { return sync->hasFailed(); }, 5000));
    capture(w, QStringLiteral("autosync-failed"));

    keyboard->setSilent(false);
    sync->btnRetry->click();
    ASSERT_TRUE(waitFor([&] { return !w.overlays().find<AutoSync>(OverlayKind::AutoSync); }));
    capture(w, QStringLiteral("main-window"));
    // File, Edit and Help all stand in the skin's narrow menu bar itself,
    // none behind an overflow button.
    for (QAction *menu : w.menuBar()->actions()) {
        const QRect place = w.menuBar()->actionGeometry(menu);
        EXPECT_TRUE(!place.isEmpty() && place.left() >= 0 && place.right() < w.menuBar()->width())
            << menu->text().toStdString() << " at " << place.left() << " to " << place.right();
    }
    for (const QWidget *button : w.menuBar()->findChildren<QWidget *>(QStringLiteral("qt_menubar_ext_button")))
        EXPECT_FALSE(button->isVisible()) << "the overflow button";
}

TEST_F(ScreenshotTest, PortNotFoundNotice)
{
    EditorMainWindow &w = openOnScreen();
    ASSERT_NE(w.overlays().find<PortNotFound>(OverlayKind::PortNotFound), nullptr);
    capture(w, QStringLiteral("port-not-found"));
}
