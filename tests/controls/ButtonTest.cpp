// The skinned buttons: which cell of the combined image they show, when they
// switch, and how they follow and write their memory cell.
#include "controls/COnOffButton.h"
#include "controls/CRadioButton.h"
#include "controls/SpriteCell.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/UserPointer.h"

#include <QKeyEvent>
#include <QTest>

using namespace ControlsTesting;

namespace {

// Addresses of the two items the bound tests edit by name: cutoff/ccNumber and displayFormat.
const MemAddress CcNumber(0, 0, 0, MemAddress::CcNumberItem);
const MemAddress DisplayFormat(0, 0, 0, MemAddress::DisplayFormatItem);

// A window that records the keys that reach it.
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;

protected:
    // Qt passes a key on to the parent when the focused child ignores the event, so only keys the
    // child lets through arrive here.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// A window that counts the presses its children leave to it.
class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    // An ignored press travels to the parent in the same way, so a count above zero means a child
    // refused it or none was hit.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

// Expected points come from the space left over: right is 31 - 10 = 21, bottom 21 - 6 = 15, and
// the centre halves both, 21 / 2 = 10 and 15 / 2 = 7. Other flags, or none, fall back to left and
// top; right joined with AlignAbsolute does too, so testing the right flag alone is not enough.
TEST(SpriteCellTest, PlacesTheCellByTheAlignmentBitsOnly)
{
    const QSize widget(31, 21);
    const QSize cell(10, 6);
    struct Case { Qt::Alignment alignment; QPoint expected; };
    const Case cases[] = {
        {Qt::AlignLeft | Qt::AlignTop, {0, 0}},
        {Qt::AlignRight | Qt::AlignBottom, {21, 15}},
        {Qt::AlignHCenter | Qt::AlignVCenter, {10, 7}},
        {Qt::AlignJustify | Qt::AlignBaseline, {0, 0}},
        {Qt::AlignRight | Qt::AlignAbsolute, {0, 0}},
        {Qt::Alignment(), {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpriteCell::position(c.alignment, widget, cell), c.expected) << int(c.alignment);
    // A cell larger than the widget is centred by truncating halves.
    EXPECT_EQ(SpriteCell::position(Qt::AlignCenter, QSize(10, 10), QSize(15, 13)), QPoint(-2, -1));
    // The height is divided by the rows, 124 / 2 = 62 and 54 / 3 = 18, while the width stays
    // whole.
    EXPECT_EQ(SpriteCell::cellSize(rowsImage(62, 124, 2), 1, 2), QSize(62, 62));
    EXPECT_EQ(SpriteCell::cellSize(rowsImage(19, 54, 3), 1, 3), QSize(19, 18));
}

// Each row of a real-sized combined image shows in the state that owns it,
// and exactly one cell is drawn, centred in a larger button.
TEST(ButtonTest, ShowsTheRowOfItsState)
{
    struct Case {
        const char *what;
        QSize image;
        bool hasDownImage;
        bool checked;
        bool pressed;
        int row;
    };
    // With two rows a pressed button borrows the on row; with three, the pressed row wins over on
    // and off.
    const Case cases[] = {
        {"knob, normal", {62, 124}, false, false, false, 0},
        {"knob, on", {62, 124}, false, true, false, 1},
        {"knob, pressed", {62, 124}, false, false, true, 1},
        {"radio, normal", {19, 54}, true, false, false, 0},
        {"radio, on", {19, 54}, true, true, false, 1},
        {"radio, pressed", {19, 54}, true, false, true, 2},
        {"radio, on and pressed", {19, 54}, true, true, true, 2},
    };
    for (const Case &c : cases) {
        const int rows = c.hasDownImage ? 3 : 2;
        const QSize cell(c.image.width(), c.image.height() / rows);
        COnOffButton button;
        button.setCheckable(true);
        button.setChecked(c.checked);
        button.setHasDownImage(c.hasDownImage);
        button.setCombinedImage(rowsImage(c.image.width(), c.image.height(), rows));
        // Ten extra pixels leave a border of 5 on each side: a 62 x 62 cell covers 5 to 66 in a 72
        // x 72 button, so the probes at 4 and 67 must be transparent.
        button.resize(cell + QSize(10, 10));
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        // The button stays down while the picture is taken and is let go only after the checks.
        if (c.pressed)
            QTest::mousePress(&button, Qt::LeftButton);

        const QImage shot = renderImage(&button);
        EXPECT_EQ(shot.pixelColor(5, 5), rowColour(c.row)) << c.what;
        EXPECT_EQ(shot.pixelColor(4 + cell.width(), 4 + cell.height()), rowColour(c.row)) << c.what;
        EXPECT_EQ(shot.pixelColor(4, 4).alpha(), 0) << c.what << ": nothing outside the cell";
        EXPECT_EQ(shot.pixelColor(5 + cell.width(), 5 + cell.height()).alpha(), 0) << c.what;
        if (c.pressed)
            QTest::mouseRelease(&button, Qt::LeftButton);
    }
}

TEST(ButtonTest, ADisabledButtonLooksLikeAnEnabledOne)
{
    CRadioButton button;
    button.setCombinedImage(rowsImage(19, 54, 3));
    button.resize(19, 18);
    button.setChecked(true);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    const QImage enabled = button.grab().toImage();
    button.setEnabled(false);
    EXPECT_EQ(button.grab().toImage(), enabled);
    // Without this, two empty pictures would also count as equal; row 1 is the on cell.
    EXPECT_EQ(enabled.pixelColor(9, 9), rowColour(1));
}

// Each case gives the state after the press and after the release, and the release starts from
// what the press left. In the third case a checked button goes off at the press, so the release
// finds it off and its on trigger switches it on again.
TEST(ButtonTest, PushTriggersSwitchAtThePressOnlyForTheLeftButton)
{
    using T = COnOffButton::TOnOffStateTrigger;
    struct Case {
        const char *what;
        T on;
        T off;
        bool startChecked;
        Qt::MouseButton mouse;
        bool afterPress;
        bool afterRelease;
    };
    const Case cases[] = {
        {"release triggers", COnOffButton::buttonRelease, COnOffButton::buttonRelease, false, Qt::LeftButton, false, true},
        {"momentary: on from press to release", COnOffButton::buttonPush, COnOffButton::buttonRelease, false, Qt::LeftButton, true, false},
        {"off at the press", COnOffButton::buttonRelease, COnOffButton::buttonPush, true, Qt::LeftButton, false, true},
        {"right button fires no trigger", COnOffButton::buttonPush, COnOffButton::buttonRelease, false, Qt::RightButton, false, false},
    };
    for (const Case &c : cases) {
        COnOffButton button;
        button.setCheckable(true);
        button.setChecked(c.startChecked);
        button.setOnStateTrigger(c.on);
        button.setOffStateTrigger(c.off);
        button.resize(20, 20);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        QTest::mousePress(&button, c.mouse);
        EXPECT_EQ(button.isChecked(), c.afterPress) << c.what;
        QTest::mouseRelease(&button, c.mouse);
        EXPECT_EQ(button.isChecked(), c.afterRelease) << c.what;
    }
}

// A button without text is all face: a click anywhere on it, sent through
// the window, switches it, and the window behind never sees the press. The
// toolkit's own radio-button test would only answer on the indicator square
// at the left edge.
TEST(ButtonTest, TheWholeFaceIsTheHitArea)
{
    PressRecorder window;
    window.resize(300, 120);
    // Holds the check between clicks: radio buttons of one parent exclude each other, so checking
    // this one clears the one about to be clicked.
    auto *other = new CRadioButton(&window);
    other->setGeometry(0, 0, 10, 10);
    auto *lcd = new CRadioButton(&window);
    lcd->setGeometry(20, 10, 59, 32);
    auto *knob = new CRadioButton(&window);
    knob->setGeometry(90, 10, 62, 62);
    knob->setHasDownImage(false);
    knob->setCombinedImage(rowsImage(62, 124, 2));
    auto *led = new CRadioButton(&window);
    led->setGeometry(160, 10, 14, 14);
    led->setRadioStateTrigger(CRadioButton::buttonPush);
    auto *onOff = new COnOffButton(&window);
    onOff->setGeometry(190, 10, 46, 14);
    onOff->setCheckable(true);
    // Not checkable, so its clicks are counted by signal instead of read from its state.
    auto *plain = new COnOffButton(&window);
    plain->setGeometry(190, 40, 51, 15);
    int plainClicks = 0;
    QObject::connect(plain, &QAbstractButton::clicked, [&] { ++plainClicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (CRadioButton *radio : {lcd, knob, led}) {
        for (const auto &[where, point] : UserPointer::facePoints(radio)) {
            other->setChecked(true);
            UserPointer::click(radio, point);
            EXPECT_TRUE(radio->isChecked()) << radio->width() << "x" << radio->height() << ", " << where;
        }
    }
    for (const auto &[where, point] : UserPointer::facePoints(onOff)) {
        // Toggles at every point, so the state is compared with the one before rather than with a
        // fixed value.
        const bool before = onOff->isChecked();
        UserPointer::click(onOff, point);
        EXPECT_NE(onOff->isChecked(), before) << where;
    }
    for (const auto &[where, point] : UserPointer::facePoints(plain))
        UserPointer::click(plain, point);
    EXPECT_EQ(plainClicks, 5);
    EXPECT_EQ(window.presses, 0) << "every press was the buttons'";

    // Lands at (17, 15) in the window, left of the button at x 20 and clear of the small one in
    // the corner.
    UserPointer::click(lcd, QPoint(-3, 5));
    EXPECT_EQ(window.presses, 1) << "a press beside the face is not the button's";
}

TEST(ButtonTest, ArrowKeysAreSwallowedAndOtherKeysGoOn)
{
    KeyRecorder window;
    COnOffButton button(&window);
    window.show();
    // Active rather than merely exposed, because a widget gets keyboard focus only in the active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button.setFocus();
    for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(&button, Qt::Key(key));
    EXPECT_TRUE(button.hasFocus()) << "arrows do not move the focus";
    EXPECT_TRUE(window.keys.isEmpty());
    // Shows that the empty list above comes from swallowed arrows and not from a window that
    // receives no keys.
    QTest::keyClick(&button, Qt::Key_A);
    EXPECT_EQ(window.keys, QList<int>{Qt::Key_A});
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class BoundButtonTest : public BoundControlsTest
{
};

TEST_F(BoundButtonTest, OnOffButtonFollowsAndWritesATwoValuedCell)
{
    // Set before binding and equal to neither 10 nor 20, so binding has no state to pick.
    api.setValue(CcNumber, 7);
    COnOffButton button;
    button.setCheckable(true);
    button.setOnValue(20);
    button.setOffValue(10);
    bind(&button, QStringLiteral("cutoff/ccNumber"));
    EXPECT_FALSE(button.isChecked()) << "a value that is neither leaves the button as it is";
    EXPECT_EQ(cell(CcNumber), 7);

    button.click();
    EXPECT_EQ(cell(CcNumber), 20) << "a click writes the value of the new state";
    button.click();
    EXPECT_EQ(cell(CcNumber), 10);

    api.setValue(CcNumber, 20);
    EXPECT_TRUE(button.isChecked());
    api.setValue(CcNumber, 10);
    EXPECT_FALSE(button.isChecked());

    button.setOnValue(30);
    EXPECT_EQ(cell(CcNumber), 10) << "a new on value is not written while off";
    button.click();
    // The click above wrote 30; changing the value while on replaces it without another click.
    button.setOnValue(40);
    EXPECT_EQ(cell(CcNumber), 40) << "a new on value is written at once while on";
}

TEST_F(BoundButtonTest, RadioGroupEditsOneCellAndSwitchesAtThePress)
{
    QWidget window;
    CRadioButton plain(&window);
    CRadioButton signedFormat(&window);
    plain.setOnValue(0);
    signedFormat.setOnValue(1);
    signedFormat.setRadioStateTrigger(CRadioButton::buttonPush);
    plain.setGeometry(0, 0, 20, 20);
    signedFormat.setGeometry(20, 0, 20, 20);
    // Both buttons share one cell and tell themselves apart by their on values, so a cell holding
    // 0 checks the first at once.
    bind(&plain, QStringLiteral("displayFormat"));
    bind(&signedFormat, QStringLiteral("displayFormat"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(plain.isChecked());
    EXPECT_FALSE(signedFormat.isChecked());

    QTest::mousePress(&signedFormat, Qt::LeftButton);
    EXPECT_TRUE(signedFormat.isChecked()) << "on at the press";
    EXPECT_EQ(cell(DisplayFormat), 1);
    // The release must leave the state alone: the switch already happened at the press.
    QTest::mouseRelease(&signedFormat, Qt::LeftButton);
    EXPECT_TRUE(signedFormat.isChecked()) << "and still on after the release";
    EXPECT_FALSE(plain.isChecked());

    // A change from outside unchecks the second button, and that must not put its own value, or
    // any other, into the cell.
    api.setValue(DisplayFormat, 0);
    EXPECT_TRUE(plain.isChecked());
    EXPECT_FALSE(signedFormat.isChecked());
    EXPECT_EQ(cell(DisplayFormat), 0) << "the unchecked sibling writes nothing back";
}

TEST_F(BoundButtonTest, UnboundButtonsWriteNothing)
{
    api.setValue(CcNumber, 7);
    COnOffButton button;
    button.setCheckable(true);
    // Names the address but never binds, so the click changes the state and has no cell to write
    // to.
    button.setNamedAddress(QStringLiteral("cutoff/ccNumber"));
    button.click();
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(cell(CcNumber), 7);
}
