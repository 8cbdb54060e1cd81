// Pictures of the template page as a real X window shows it (run under
// Xvfb): remote mode, CC mode, the host "Other" and each chooser open,
// compared with their references.
#include "MainWindowFixture.h"
#include "ScreenshotSetup.h"

#include "controls/CPopupList.h"
#include "controls/CPopupListWidget.h"
#include "controls/CPopupTree.h"
#include "controls/CPopupTreeWidget.h"
#include "editor/overlays/EditorOverlap.h"
#include "editor/pages/EditorTemplate.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Drives a real main window through the template page's states and compares a screen grab of each
// with a stored reference. openPage() builds the known starting state, capture() grabs and
// compares, and capturePopup() wraps capture() around a chooser that is open only while its
// button's click is being handled. The pictures share one window and one set of api values, so
// each step inherits what earlier ones set.
class TemplateScreenshotTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        prepareScreenshots();
    }

    EditorTemplate &openPage()
    {
        EditorMainWindow &w = open();
        // Grabs start at the frame's corner, so this position leaves room to the right and below:
        // a 700x600 popup picture would span x 40 to 740 and y 40 to 640.
        w.move(40, 40);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (EditorOverlap *overlay : w.findChildren<EditorOverlap *>(QString(), Qt::FindDirectChildrenOnly))
            overlay->close();
        // Overlays left open would cover the page in the pictures, so go on only once the window
        // counts none.
        EXPECT_TRUE(waitFor([&] { return w.overlays().openCount() == 0; }, 2000));
        EditorTemplate &page = *w.templatePage();
        // A template worth looking at.
        api->setStringValue(MemAddress(0, 0, MemAddress::TemplateNameItem, -1), "Poly Lead");
        api->setStringValue(MemAddress(0, 0, MemAddress::VstiNameItem, -1), "MIDI Track");
        // The three arrays are parallel, indexed by knob: k = 1 gives remote 100004201, name "Pan"
        // and CC 10. Each needs at least KnobCount entries.
        const int remotes[] = {100001025, 100004201, 100000001, 100000002, 100000003, 100000004, 268435455, 100000008};
        const char *names[] = {"Volume", "Pan", "ModDpth", "Exp", "Bright", "FltReso", "RelTim", "AtkTim"};
        const int ccs[] = {7, 10, 1, 11, 74, 71, 72, 73};
        for (int k = 0; k < EditorTemplate::KnobCount; ++k) {
            api->setValue(MemAddress(0, 0, k, MemAddress::RemoteNumberItem), remotes[k]);
            api->setStringValue(MemAddress(0, 0, k, MemAddress::DisplayNameItem), names[k]);
            api->setValue(MemAddress(0, 0, k, MemAddress::CcNumberItem), ccs[k]);
        }
        return page;
    }

    // The window and whatever opens beside it, taken from the screen.
    void capture(EditorMainWindow &w, const QString &name, const QSize &size = QSize(470, 443))
    {
        // Runs the event loop for 150 ms so pending repaints reach the screen before the grab.
        QTest::qWait(150);
        const QPoint origin = w.frameGeometry().topLeft();
        // Window id 0 grabs from the screen rather than from one widget, so popups that are
        // separate top-level windows are included.
        QPixmap picture = w.screen()->grabWindow(0, origin.x(), origin.y(), size.width(), size.height());
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(matchesReference(picture.toImage(), name));
    }

    // Opens a chooser through its button, pictures it and closes it again.
    template<class Popup>
    void capturePopup(EditorMainWindow &w, QAbstractButton *button, const QString &name)
    {
        bool seen = false;
        // Queued before the click because click() has to run an event loop while the chooser is
        // open; the lambda fires inside it, and closing the popup lets click() return.
        QTimer::singleShot(0, [&] {
            for (Popup *popup : w.templatePage()->findChildren<Popup *>()) {
                if (!popup->isVisible())
                    continue;
                seen = true;
                capture(w, name, QSize(700, 600));
                popup->close();
            }
        });
        button->click();
        // Fails if no visible Popup was found, which would otherwise skip the picture silently.
        EXPECT_TRUE(seen) << name.toStdString();
    }
};

} // namespace

TEST_F(TemplateScreenshotTest, PageInEachModeAndEveryChooserOpen)
{
    EditorTemplate &page = openPage();
    EditorMainWindow &w = *window;
    w.applySetup(QStringLiteral("Veltra 9"));
    page.btnResonance->click();
    capture(w, QStringLiteral("template-remote"));

    // Stays at 1 for the chooser pictures and the last one too, as nothing below sets it back.
    api->setValue(MemAddress(0, 0, MemAddress::ControlTypeItem, -1), 1);
    page.btnAssign1->click();
    capture(w, QStringLiteral("template-cc"));

    capturePopup<CPopupList>(w, page.btnTemplate, QStringLiteral("template-popup-templates"));
    capturePopup<CPopupList>(w, page.btnVSTiName, QStringLiteral("template-popup-vsti"));
    capturePopup<CPopupList>(w, page.btnCCNumberAndDisplayName, QStringLiteral("template-popup-cc"));
    capturePopup<CPopupTree>(w, page.btnRemoteControlParameter, QStringLiteral("template-popup-remote"));

    w.applySetup(QStringLiteral("Other"));
    capture(w, QStringLiteral("template-host-other"));
}
