// The spin button: its two step halves, the short pressed look of wheel and
// key steps, and the halves switched off at the ends of the range.
#include "controls/COnOffButton.h"
#include "controls/CSpinButton.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/UserPointer.h"

#include <QTest>
#include <QWheelEvent>

using namespace ControlsTesting;

namespace {

// Gives each test a fresh button of 19 by 19 in the middle of the range 0 to 10, so a step is
// possible both ways. The tests read the state from the row of the sheet that is drawn: row 0 at
// rest, row 1 with the upper half pressed, row 2 with the lower half pressed.
class SpinButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        spin.setCombinedImage(rowsImage(19, 54, 3));
        spin.resize(19, 19);
        spin.setRange(0, 10);
        spin.setValue(5);
        spin.show();
        // The key tests need an active window. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&spin));
    }

    // Sends the turn straight to the button without looking for the widget under the pointer, so a
    // position outside the button can be tried too. A delta of 120 is one notch of an ordinary
    // wheel.
    void wheel(int delta, QPoint at = QPoint(5, 5), Qt::Orientation orientation = Qt::Vertical)
    {
        const QPoint turn = orientation == Qt::Vertical ? QPoint(0, delta) : QPoint(delta, 0);
        QWheelEvent event(QPointF(at), QPointF(spin.mapToGlobal(at)), QPoint(), turn, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&spin, &event);
    }

    // One point near the middle is enough, as the tests compare it with rowColour() to learn which
    // row is drawn.
    QColor shown() { return pixel(&spin, 9, 9); }

    CSpinButton spin;
};

} // namespace

TEST_F(SpinButtonTest, StepHalvesSplitTheHeight)
{
    // An odd height cannot be halved evenly: of 19 pixels the upper half gets 9 and the lower half
    // the remaining 10, with no gap and no overlap.
    EXPECT_EQ(spin.upperButton()->geometry(), QRect(0, 0, 19, 9));
    EXPECT_EQ(spin.lowerButton()->geometry(), QRect(0, 9, 19, 10));
    EXPECT_EQ(spin.upperButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(spin.upperButton()->autoRepeat());
}

TEST_F(SpinButtonTest, ClickingAHalfStepsAndShowsItPressedWhileDown)
{
    QTest::mousePress(spin.upperButton(), Qt::LeftButton);
    EXPECT_EQ(shown(), rowColour(1));
    QTest::mouseRelease(spin.upperButton(), Qt::LeftButton);
    EXPECT_EQ(spin.value(), 6);
    EXPECT_EQ(shown(), rowColour(0));

    QTest::mousePress(spin.lowerButton(), Qt::LeftButton);
    EXPECT_EQ(shown(), rowColour(2));
    QTest::mouseRelease(spin.lowerButton(), Qt::LeftButton);
    EXPECT_EQ(spin.value(), 5);
}

TEST_F(SpinButtonTest, WheelAndKeyStepsShowTheirHalfPressedForAMoment)
{
    wheel(120);
    EXPECT_EQ(spin.value(), 6);
    EXPECT_TRUE(spin.isUpperShownPressed());
    EXPECT_EQ(shown(), rowColour(1));
    // The pressed look ends by itself, so the test polls for up to a second. Waiting also means
    // that the lower half is tried from the resting look.
    ASSERT_TRUE(waitFor([&] { return !spin.isUpperShownPressed(); }, 1000));
    EXPECT_EQ(shown(), rowColour(0));

    wheel(-120);
    EXPECT_EQ(spin.value(), 5);
    EXPECT_TRUE(spin.isLowerShownPressed());
    EXPECT_EQ(shown(), rowColour(2));

    // Sent while the lower half is still shown pressed, to check that a new step moves the look to
    // the other half at once.
    QTest::keyClick(&spin, Qt::Key_PageUp);
    EXPECT_TRUE(spin.isUpperShownPressed());
    EXPECT_FALSE(spin.isLowerShownPressed());
    EXPECT_EQ(spin.value(), 10) << "the keys move the value as the toolkit slider's do";
    ASSERT_TRUE(waitFor([&] { return !spin.isUpperShownPressed(); }, 1000));

    // Home jumps from 10 to 0; the lower half lights up because the value went down.
    QTest::keyClick(&spin, Qt::Key_Home);
    EXPECT_EQ(spin.value(), 0);
    EXPECT_TRUE(spin.isLowerShownPressed());

    // The button is 19 pixels wide, so x = 30 lies beside it. The value is 0 and could still rise,
    // so staying at 0 shows that the event was ignored and not merely limited by the range.
    wheel(120, QPoint(30, 5));
    EXPECT_EQ(spin.value(), 0) << "a wheel event outside the control does nothing";
}

TEST_F(SpinButtonTest, SidewaysWheelStepsAndShowsItsHalfPressed)
{
    wheel(120, QPoint(5, 5), Qt::Horizontal);
    EXPECT_EQ(spin.value(), 6);
    EXPECT_TRUE(spin.isUpperShownPressed());
    wheel(-120, QPoint(5, 5), Qt::Horizontal);
    EXPECT_EQ(spin.value(), 5);
    EXPECT_TRUE(spin.isLowerShownPressed());
}

// The step halves answer anywhere on their face, pressed through the window
// as the pointer does.
TEST_F(SpinButtonTest, EveryPointOfAHalfStepsIt)
{
    // A wide range with the value in the middle leaves 50 steps each way, so that the row of
    // clicks does not run into an end and switch the half off.
    spin.setRange(0, 100);
    spin.setValue(50);
    for (const auto &[where, point] : UserPointer::facePoints(spin.upperButton())) {
        // Taken anew for each point, so that one missed click does not make the points after it
        // fail as well.
        const int before = spin.value();
        UserPointer::click(spin.upperButton(), point);
        EXPECT_EQ(spin.value(), before + 1) << "upper half, " << where;
    }
    for (const auto &[where, point] : UserPointer::facePoints(spin.lowerButton())) {
        const int before = spin.value();
        UserPointer::click(spin.lowerButton(), point);
        EXPECT_EQ(spin.value(), before - 1) << "lower half, " << where;
    }
}

TEST_F(SpinButtonTest, AtAnEndOfTheRangeThatHalfIsOffAndShowsNothing)
{
    // The first drawing has to be finished, otherwise the button would still be dirty from it and
    // the check after setValue() would say nothing about the new value.
    ASSERT_TRUE(waitFor([&] { return !spin.isDirty(); }));
    spin.setValue(10);
    EXPECT_FALSE(spin.isDirty()) << "the face shows no value: a new one draws nothing";
    EXPECT_FALSE(spin.upperButton()->isEnabled());
    EXPECT_TRUE(spin.lowerButton()->isEnabled());
    wheel(120);
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 10);
    EXPECT_FALSE(spin.isUpperShownPressed()) << "not even the pressed look";

    // Going from one end straight to the other has to switch one half on and the other off in the
    // same call.
    spin.setValue(0);
    EXPECT_TRUE(spin.upperButton()->isEnabled());
    EXPECT_FALSE(spin.lowerButton()->isEnabled());
    wheel(-120);
    EXPECT_FALSE(spin.isLowerShownPressed());

    // With equal ends the value is at the top and at the bottom at once, so both halves are off.
    spin.setRange(0, 0);
    EXPECT_FALSE(spin.upperButton()->isEnabled());
    EXPECT_FALSE(spin.lowerButton()->isEnabled());
}

TEST_F(SpinButtonTest, InvertedControlsSwapTheWheel)
{
    // With the controls inverted, a wheel turn upwards lowers the value, here from 5 to 4. At 0
    // the same turn has nowhere to go, so neither the value nor the look may change.
    spin.setInvertedControls(true);
    wheel(120);
    EXPECT_EQ(spin.value(), 4);
    ASSERT_TRUE(waitFor([&] { return !spin.isUpperShownPressed(); }, 1000));
    spin.setValue(0);
    wheel(120);
    EXPECT_EQ(spin.value(), 0);
    EXPECT_FALSE(spin.isUpperShownPressed());
}

class BoundSpinButtonTest : public BoundControlsTest
{
};

TEST_F(BoundSpinButtonTest, StepsTheCurrentTemplateNumber)
{
    const MemAddress current(0, MemAddress::CurrentTemplateNumberItem, -1, -1);
    // One below the maximum of 29, so that a single click reaches the end of the range and
    // switches the upper half off.
    api.setValue(current, 28);
    CSpinButton spin;
    bind(&spin, QStringLiteral("currentTemplateNumber"));
    EXPECT_EQ(spin.maximum(), 29);
    EXPECT_EQ(spin.value(), 28);
    spin.upperButton()->click();
    EXPECT_EQ(cell(current), 29);
    EXPECT_FALSE(spin.upperButton()->isEnabled());
    // The other direction: a change made to the cell has to reach the button and also bring back
    // the half that was off.
    api.setValue(current, 3);
    EXPECT_EQ(spin.value(), 3);
    EXPECT_TRUE(spin.upperButton()->isEnabled());
}
