// The text slider: vertical drag with the pointer held in place, the wheel,
// the shown text and the direct editor.
#include "controls/CLineEdit.h"
#include "controls/CTextSlider.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/UserPointer.h"

#include <QTest>
#include <QWheelEvent>

using namespace ControlsTesting;

namespace {

// The cell the bound slider at the end of the file is tied to; the same address with 3 as its
// second number belongs to another template.
const MemAddress CcNumber(0, 0, 0, MemAddress::CcNumberItem);

// Places the slider inside a larger window, with a stand-alone pointer position that the tests can
// set and read. The helpers below send moves, wheel turns and typed text in the form the slider
// expects them.
class TextSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        slider = new CTextSlider(&window);
        slider->setGeometry(50, 40, 64, 16);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The centre of the 64 by 16 slider in whole pixels, (31, 7). It has to follow the size set in
    // SetUp().
    QPoint holdPoint() const { return slider->mapToGlobal(QPoint(31, 7)); }

    // Moves the (held) pointer by dy pixels from the hold point.
    void moveBy(int dy, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Counted from the hold point and not from the previous move, because the slider puts the
        // pointer back there after each move. Two calls with -3 therefore mean 6 pixels in all.
        const QPoint global = holdPoint() + QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, slider->mapFromGlobal(QPointF(global)), QPointF(global),
                         Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(slider, &move);
    }

    // A turn of the wheel over the slider, sent through the window.
    void wheel(int delta) { wheel(QPoint(0, delta)); }
    // The x part is the sideways turn and the y part the vertical one.
    void wheel(const QPoint &turn) { UserPointer::wheel(slider, QPoint(5, 5), turn); }

    // Opens the direct editor, types and ends the edit with the key.
    void edit(const QString &typed, Qt::Key key)
    {
        // A failed ASSERT in this helper ends the helper alone; the calling test goes on with its
        // own checks.
        QTest::mouseDClick(slider, Qt::LeftButton);
        ASSERT_TRUE(slider->editor()->isVisible());
        ASSERT_TRUE(waitFor([&] { return slider->editor()->hasFocus(); }));
        QTest::keyClicks(slider->editor(), typed);
        QTest::keyClick(slider->editor(), key);
    }

    // Declared ahead of the window, so it exists before the slider is made and is destroyed after
    // it.
    FakePointer pointer;
    QWidget window;
    // Owned by the window, which deletes it.
    CTextSlider *slider = nullptr;
};

} // namespace

TEST_F(TextSliderTest, DragMovesByTheStepOfTheRangeAndCarriesTheRemainder)
{
    struct Case {
        const char *what;
        int maximum;
        bool shift;
        int start;
        std::vector<std::pair<int, int>> moves; // pixels moved, value after
    };
    // Moving up is negative and raises the value. Pixels that do not make a full step are carried
    // over: with 0-7, three moves of -3 make 9 pixels, one step with 1 left over, and -7 then
    // completes the second step. In the last case 125 plus 10 stops at 127.
    const Case cases[] = {
        {"0-127: a step per pixel", 127, false, 64, {{-5, 69}, {3, 66}, {-1, 67}}},
        {"0-7: a step per eight pixels", 7, false, 0, {{-3, 0}, {-3, 0}, {-3, 1}, {-7, 2}, {8, 1}}},
        {"0-16: a step per four pixels", 16, false, 0, {{-4, 1}, {-9, 3}, {-3, 4}}},
        {"0-32: a step per two pixels", 32, false, 0, {{-5, 2}, {-1, 3}}},
        {"0-127 with Shift: a step per four pixels", 127, true, 0, {{-4, 1}, {-3, 1}, {-1, 2}}},
        {"0-7 with Shift: a step per 32 pixels", 7, true, 0, {{-31, 0}, {-1, 1}}},
        {"0-5000: ten steps per pixel", 5000, false, 100, {{-3, 130}, {2, 110}}},
        {"0-5000 with Shift: a step per four pixels", 5000, true, 100, {{-9, 102}, {-3, 103}}},
        {"clamped at the top", 127, false, 125, {{-10, 127}}},
    };
    for (const Case &c : cases) {
        // The range comes before the value, since a value outside the range still set from the
        // previous case would be cut: 100 would become 7 under a maximum of 7.
        slider->setRange(0, c.maximum);
        slider->setValue(c.start);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 3));
        const Qt::KeyboardModifiers modifiers = c.shift ? Qt::ShiftModifier : Qt::NoModifier;
        for (const auto &[dy, expected] : c.moves) {
            moveBy(dy, modifiers);
            EXPECT_EQ(slider->value(), expected) << c.what << ", after " << dy;
            EXPECT_EQ(pointer.position, holdPoint()) << c.what;
        }
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 3));
    }
}

TEST_F(TextSliderTest, TheHiddenPointerIsHeldAndPutBackWhereThePressHappened)
{
    slider->setRange(0, 127);
    slider->setValue(10);
    int moves = 0;
    // Counts the actions the drag triggers, and checks that they are slider moves and not steps.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, [&](int action) {
        EXPECT_EQ(action, QAbstractSlider::SliderMove);
        ++moves;
    });
    const QPoint press = slider->mapToGlobal(QPoint(3, 2));
    // The press event carries its own position, so the fake pointer has to be put on the same spot
    // for the slider to have a place to return to.
    pointer.position = press;

    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(3, 2));
    EXPECT_TRUE(slider->isDragging());
    EXPECT_EQ(slider->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(pointer.position, holdPoint()) << "the pointer goes to the control's centre";

    moveBy(0); // the move that putting the pointer back causes
    EXPECT_EQ(slider->value(), 10);
    // Takes the value from 10 to 12. With the move down to 0 after it, that makes the two actions
    // counted below; the other two moves change nothing.
    moveBy(-2);
    moveBy(127); // clamped at 0
    moveBy(5);   // nothing changes at the bottom
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(moves, 2) << "a move that changes nothing triggers no action";

    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(3, 2));
    EXPECT_FALSE(slider->isDragging());
    EXPECT_EQ(pointer.position, press);
    EXPECT_FALSE(slider->testAttribute(Qt::WA_SetCursor)) << "the widget's own cursor is back";

    // Other buttons neither drag nor hide the pointer.
    QTest::mousePress(slider, Qt::RightButton);
    EXPECT_FALSE(slider->isDragging());
    moveBy(-5);
    EXPECT_EQ(slider->value(), 0);
    QTest::mouseRelease(slider, Qt::RightButton);
}

TEST_F(TextSliderTest, WheelStepsOnceEachWayAndInvertedControlsSwapThem)
{
    slider->setRange(0, 127);
    slider->setValue(50);
    wheel(120);
    EXPECT_EQ(slider->value(), 51);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(slider->value(), 49);
    wheel(0);
    EXPECT_EQ(slider->value(), 49);
    slider->setInvertedControls(true);
    wheel(120);
    EXPECT_EQ(slider->value(), 48);
}

// A tilted wheel or a sideways swipe steps like the vertical wheel; the
// vertical turn wins when both come.
TEST_F(TextSliderTest, SidewaysWheelStepsWhenTheVerticalTurnIsZero)
{
    slider->setRange(0, 127);
    struct Case { QPoint turn; int expected; };
    // The third case turns both ways at once: sideways alone would give 51, so 49 shows that the
    // vertical part decided.
    const Case cases[] = {{{120, 0}, 51}, {{-120, 0}, 49}, {{120, -120}, 49}, {{0, 0}, 50}};
    for (const Case &c : cases) {
        slider->setValue(50);
        wheel(c.turn);
        EXPECT_EQ(slider->value(), c.expected) << c.turn.x() << "," << c.turn.y();
    }
}

TEST_F(TextSliderTest, ShowsTheValueThroughFormatOffsetAndMultiplier)
{
    struct Case { const char *format; double offset; double multiplier; int value; const char *expected; };
    // Without an offset, 3 times 0.5 shows as 1.5; with an offset of -64, the value 0 shows as
    // -64. The format gets a single number of type double, so those that ask for another type, a
    // second number or a width from an argument fall back to the plain value, while a text without
    // any conversion is shown as it is.
    const Case cases[] = {
        {"%.0f", 0, 1, 5, "5"},
        {"%+.0f", -64, 1, 0, "-64"},
        {"%.1f dB", 0, 0.5, 3, "1.5 dB"},
        {"%05.1f%%", 0, 1, 7, "007.0%"},
        {"CC", 0, 1, 7, "CC"},
        {"%s", 0, 1, 7, "7"}, // not a number format: shown plainly
        {"%d", 0, 1, 7, "7"},
        {"%.0f %.0f", 0, 1, 7, "7"},
        {"%*f", 0, 1, 7, "7"},
    };
    for (const Case &c : cases) {
        slider->setFormat(QString::fromLatin1(c.format));
        slider->setOffset(c.offset);
        slider->setMultiplier(c.multiplier);
        slider->setValue(c.value);
        EXPECT_EQ(slider->displayText(), QString::fromLatin1(c.expected)) << c.format;
    }
}

TEST_F(TextSliderTest, AStepIsDrawnOnTheFaceOnceTheEventLoopRuns)
{
    // Waits until the face is up to date, so that the picture kept for comparison really shows the
    // old value.
    ASSERT_TRUE(waitFor([&] { return !slider->isDirty(); }));
    const QImage before = slider->cache().toImage();
    wheel(120);
    ASSERT_EQ(slider->value(), 1);
    // Both conditions are needed: the slider may be clean before the change is noticed, and the
    // picture has to differ from the one before the step.
    EXPECT_TRUE(waitFor([&] { return !slider->isDirty() && slider->cache().toImage() != before; }))
        << "the face still shows the old number";
}

TEST_F(TextSliderTest, DirectEditSetsTheTypedNumberClampedToTheRange)
{
    struct Case {
        const char *what;
        double offset;
        double multiplier;
        const char *typed;
        Qt::Key key;
        int expected;
    };
    // The typed number is turned back into a slider value by undoing the offset or the multiplier:
    // -10 with an offset of -64 gives 54, and 3.9 with a multiplier of 0.5 gives 7.8, cut to 7. A
    // multiplier of 0 cannot be undone, so the value stays. 40 is the starting value and means
    // that nothing was taken over.
    const Case cases[] = {
        {"plain number", 0, 1, "12", Qt::Key_Return, 12},
        {"nothing typed", 0, 1, "", Qt::Key_Return, 40},
        {"nothing typed, Enter", 0, 1, "", Qt::Key_Enter, 40},
        {"letters cannot be typed", 0, 1, "ab", Qt::Key_Return, 40},
        {"a lone sign is not a number", 0, 1, "-", Qt::Key_Return, 40},
        {"Escape", 0, 1, "12", Qt::Key_Escape, 40},
        {"above the range", 0, 1, "500", Qt::Key_Return, 127},
        {"below the range", 0, 1, "-3", Qt::Key_Return, 0},
        {"with an offset", -64, 1, "-10", Qt::Key_Return, 54},
        {"with a fractional multiplier", 0, 0.5, "3.5", Qt::Key_Return, 7},
        {"truncated toward zero", 0, 0.5, "3.9", Qt::Key_Return, 7},
        {"with a zero multiplier", 0, 0, "5", Qt::Key_Return, 40},
    };
    slider->setRange(0, 127);
    slider->setDirectEdit(true);
    for (const Case &c : cases) {
        slider->setValue(40);
        slider->setOffset(c.offset);
        slider->setMultiplier(c.multiplier);
        int edits = 0;
        // An edit is announced as SliderNoAction, which sets it apart from drags and steps. The
        // lambda refers to the local counter, so the connection has to be removed before the
        // counter goes out of scope at the end of the round.
        const auto connection = QObject::connect(slider, &QAbstractSlider::actionTriggered, [&](int action) {
            if (action == QAbstractSlider::SliderNoAction)
                ++edits;
        });
        edit(QString::fromLatin1(c.typed), c.key);
        // Whatever was typed, the key closes the editor: a text that is no
        // number leaves the value as it was.
        EXPECT_FALSE(slider->editor()->isVisible()) << c.what;
        EXPECT_FALSE(slider->editor()->hasFocus()) << c.what;
        EXPECT_EQ(slider->value(), c.expected) << c.what;
        // One announcement when the edit changes the value, none when it is given up, is no number
        // or cannot be converted.
        EXPECT_EQ(edits, c.expected != 40 ? 1 : 0) << c.what;
        QObject::disconnect(connection);
        // Lets events still waiting after the editor closed be handled, to show that none of them
        // applies the text a second time.
        QCoreApplication::processEvents();
        EXPECT_EQ(slider->value(), c.expected) << c.what << ": nothing follows";
    }
}

TEST_F(TextSliderTest, WithoutDirectEditADoubleClickOpensNoEditor)
{
    // Direct editing has not been switched on here, so this checks the state a new slider starts
    // in.
    QTest::mouseDClick(slider, Qt::LeftButton);
    EXPECT_FALSE(slider->editor()->isVisible());
}

TEST_F(TextSliderTest, TheEditorUsesTheMaximumLengthAndAlignment)
{
    slider->setDirectEdit(true);
    slider->setEditMaxLength(3);
    slider->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QTest::mouseDClick(slider, Qt::LeftButton);
    // The editor covers the whole face of the slider, so the old text does not show beside it.
    EXPECT_EQ(slider->editor()->geometry(), slider->rect());
    EXPECT_EQ(slider->editor()->maxLength(), 3);
    EXPECT_EQ(slider->editor()->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    // Five digits are typed and the editor keeps the first three.
    QTest::keyClicks(slider->editor(), QStringLiteral("12345"));
    EXPECT_EQ(slider->editor()->text(), QStringLiteral("123"));
    QTest::keyClick(slider->editor(), Qt::Key_Escape);
}

class BoundTextSliderTest : public BoundControlsTest
{
};

TEST_F(BoundTextSliderTest, TakesRangeAndValueFromItsCellAndWritesEveryChange)
{
    // Written before binding, so the slider has to fetch the value by itself when it is bound.
    api.setValue(CcNumber, 33);
    CTextSlider slider;
    bind(&slider, QStringLiteral("cutoff/ccNumber"));
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 127);
    EXPECT_EQ(slider.value(), 33);

    // Steps the way a user action does; the new value has to arrive in the cell. The next lines
    // check the way back, from the cell to the slider and its text.
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(cell(CcNumber), 34);
    api.setValue(CcNumber, 90);
    EXPECT_EQ(slider.value(), 90);
    EXPECT_EQ(slider.displayText(), QStringLiteral("90"));

    // Another template's knob: the control follows its new cell.
    api.setValue(MemAddress(0, 3, 0, MemAddress::CcNumberItem), 5);
    // The 5 was stored while the slider still followed its old cell and showed 90, so it has to
    // read the new cell at the moment of the switch, without a further change to announce it.
    slider.setIndex(3, 1);
    EXPECT_EQ(slider.value(), 5);
}
