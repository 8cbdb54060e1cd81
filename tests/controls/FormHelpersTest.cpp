// The flash outline and the walks a window runs over its form.
#include "controls/CFrame.h"
#include "controls/CSimpleNotifier.h"
#include "controls/CTextSlider.h"
#include "controls/FlashFrame.h"
#include "controls/FormHelpers.h"
#include "tests/controls/ControlsFixture.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace ControlsTesting;

namespace {

// A window whose plain panel holds bound controls, with a bound notifier
// under a non-widget object: the walks must find every one.
struct Form
{
    Form()
    {
        window.resize(200, 100);
        window.setBackgroundPixmap(background());
        panel = new QFrame(&window);
        panel->setGeometry(10, 10, 150, 60);
        ccNumber = new CTextSlider(panel);
        ccNumber->setNamedAddress(QStringLiteral("ccNumber"));
        ccNumber->setGeometry(5, 5, 64, 16);
        label = new QLabel(panel);
        // The holder is owned by the window but is no widget, so a walk that followed only child
        // widgets would miss the notifier.
        auto *holder = new QObject(&window);
        notifier = new CSimpleNotifier(QStringLiteral("cutoff/remoteNumber"), holder);
    }

    // Plain blue, so whatever is drawn over it shows up in a pixel comparison. It is static so
    // that the flash test can use it without building a form.
    static QPixmap background()
    {
        QPixmap p(200, 100);
        p.fill(Qt::blue);
        return p;
    }

    // Held by value, it owns the objects below through their Qt parents, so these pointers are
    // valid as long as the form is.
    CFrame window;
    QFrame *panel;
    CTextSlider *ccNumber;
    QLabel *label; // not bound: passed over
    CSimpleNotifier *notifier;
};

} // namespace

TEST(FlashFrameTest, OutlinesExactlyTheOutermostPixelsOfTheArea)
{
    CFrame target;
    target.resize(100, 50);
    target.setBackgroundPixmap(Form::background());
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));

    // The area covers x 10 to 69 and y 10 to 29, because the last pixel is start plus size minus
    // one. The points checked first are its four corners and a point on each side.
    FlashFrame::flash(&target, QRect(10, 10, 60, 20));
    const QImage shot = target.grab().toImage();
    const QColor green(0, 255, 0);
    for (const QPoint &p : {QPoint(10, 10), QPoint(69, 10), QPoint(10, 29), QPoint(69, 29), QPoint(40, 10),
                            QPoint(10, 20), QPoint(69, 20), QPoint(40, 29)})
        EXPECT_EQ(shot.pixelColor(p), green) << p.x() << "," << p.y();
    // These points lie one pixel inside two corners, in the middle, and just outside the left,
    // right and bottom edges. Still being blue, they show that the outline is one pixel thick and
    // the target is visible through it.
    for (const QPoint &p : {QPoint(11, 11), QPoint(68, 28), QPoint(40, 20), QPoint(9, 10), QPoint(70, 29),
                            QPoint(40, 30)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::blue)) << p.x() << "," << p.y();
}

TEST(FlashFrameTest, AnInvalidRectangleOutlinesTheWholeTargetAndTheFrameGoesAway)
{
    CFrame target;
    target.resize(100, 50);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    FlashFrame::flash(nullptr, QRect(0, 0, 10, 10)); // nothing happens
    FlashFrame::flash(&target, QRect());
    // A QPointer turns null when the frame is deleted, which is what the wait at the end looks
    // for; a plain pointer would be left dangling.
    QPointer<FlashFrame> frame = target.findChild<FlashFrame *>();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 100, 50));
    EXPECT_EQ(frame->grab().toImage().pixelColor(99, 49), QColor(0, 255, 0));
    EXPECT_TRUE(waitFor([&] { return frame.isNull(); }, 1500)) << "the outline lives half a second";
}

TEST(FlashFrameTest, AHeldClickKeepsAnInvisibleFrameUntilReleased)
{
    CFrame target;
    target.resize(100, 50);
    target.show();
    // A widget has focus only in an active window, so being exposed would not be enough for the
    // focus check below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&target));
    FlashFrame::flash(&target, QRect(10, 10, 60, 20));
    QPointer<FlashFrame> frame = target.findChild<FlashFrame *>();
    ASSERT_TRUE(frame);
    QTest::mousePress(frame, Qt::LeftButton);
    ASSERT_TRUE(frame->hasFocus());
    ASSERT_NE(QApplication::mouseButtons(), Qt::NoButton);

    // Waits out the frame's life and two more held-check intervals, so the frame has had time to
    // go away if holding the button did not keep it.
    QTest::qWait(FlashFrame::LifeMs + 2 * FlashFrame::HeldCheckMs);
    ASSERT_TRUE(frame) << "held: still there";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->pixmap().isNull()) << "but without its outline";
    QTest::mouseRelease(frame, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return frame.isNull(); }, 1000));
}

class FormWalkTest : public BoundControlsTest
{
};

TEST_F(FormWalkTest, TheWalksReachNestedBoundObjectsOnly)
{
    // A local of the test body, so it is destroyed before the fixture's factory and memory image
    // that its controls are bound to.
    Form form;
    // The spy is in place before the factory is attached, so it also catches the one update that
    // attaching causes.
    QSignalSpy updates(form.notifier, &CSimpleNotifier::update);
    attachControllerFactory(&factory, &form.window);
    EXPECT_TRUE(form.ccNumber->isActive()) << "bound through a plain panel";
    EXPECT_TRUE(form.notifier->isActive()) << "bound under an object that is not a widget";
    EXPECT_EQ(updates.count(), 1);

    // Both cells are written before any index moves, so the controls can show 77 and 1234 only by
    // reading their new address when the walks reach them.
    api.setValue(MemAddress(2, 7, 5, MemAddress::CcNumberItem), 77);
    api.setValue(MemAddress(2, 7, 5, MemAddress::RemoteNumberItem), 1234);
    setBankIndexRecursive(&form.window, 2);
    setTemplateIndexRecursive(&form.window, 7);
    setKnobIndexRecursive(&form.window, 5);
    for (MemProxy *proxy : {static_cast<MemProxy *>(form.ccNumber), static_cast<MemProxy *>(form.notifier)}) {
        EXPECT_EQ(proxy->bankIndex(), 2);
        EXPECT_EQ(proxy->templateIndex(), 7);
        EXPECT_EQ(proxy->knobIndex(), 5);
    }
    EXPECT_EQ(form.ccNumber->value(), 77);
    EXPECT_EQ(static_cast<MemProxy *>(form.notifier)->value(), 1234) << "the knob walk moves a named knob too";
}

TEST(FormHelpersTest, EventFilterReachesEveryWidgetBelow)
{
    Form form;
    // One event sent to each widget goes through the filter once.
    int seen = 0;
    struct Counter : QObject
    {
        int *seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Other event types may pass through the filter as well, so only the type sent by this
            // test is counted.
            if (event->type() == QEvent::User)
                ++*seen;
            return false;
        }
    } counter;
    // Must be set before the filter is installed, since eventFilter writes through this pointer.
    counter.seen = &seen;
    installEventFilterRecursive(&counter, &form.window);
    const QList<QWidget *> widgets = form.window.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        QEvent event(QEvent::User);
        QApplication::sendEvent(w, &event);
    }
    QEvent event(QEvent::User);
    QApplication::sendEvent(&form.window, &event);
    // findChildren leaves out the window itself, hence the extra one. The list also holds widgets
    // that controls create inside themselves, so the number is taken from it and not written down.
    EXPECT_EQ(seen, widgets.size() + 1);
}

TEST(FormHelpersTest, SkinFontsTakeTheirSizeWithoutAntialiasingOthersStayAsTheyAre)
{
    struct Case { const char *family; int size; int expectedSize; bool aliased; };
    // For the first two families the size at the end of the name wins over the requested one: 20
    // becomes 8 and 3 becomes 10. The third keeps its 12 points, its antialiasing and its hinting.
    const Case cases[] = {
        {"Tolvex EBM 8", 20, 8, true},
        {"Tolvex EBM 10", 3, 10, true},
        {"DejaVu Sans", 12, 12, false},
    };
    for (const Case &c : cases) {
        QWidget window;
        QFont font(QString::fromLatin1(c.family), c.size);
        window.setFont(font);
        auto *panel = new QWidget(&window);
        auto *label = new QLabel(panel);
        applySkinFont(&window);
        EXPECT_EQ(window.font().pointSize(), c.expectedSize) << c.family;
        EXPECT_EQ(bool(window.font().styleStrategy() & QFont::NoAntialias), c.aliased) << c.family;
        EXPECT_EQ(window.font().hintingPreference() == QFont::PreferFullHinting, c.aliased) << c.family;
        // Qt sets this attribute when a font is given to a widget directly, not when it is merely
        // inherited, so the call must have reached the label two levels down.
        EXPECT_TRUE(label->testAttribute(Qt::WA_SetFont)) << c.family << ": descendants take the font";
        EXPECT_EQ(label->font(), window.font()) << c.family;
    }
}
