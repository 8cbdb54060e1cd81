// The text slider's drag with the real pointer, on a real X display
// (xvfb-run): the pointer is moved to the control's centre at the press,
// put back there after each move and returned to the press at the release.
// The offscreen platform has no pointer, so there this test is skipped.
#include "controls/CTextSlider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTest>

namespace {

bool pointerAt(const QPoint &global)
{
    QDeadlineTimer deadline(2000);
    while (QCursor::pos() != global) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

TEST(PointerXvfbTest, TheDragHoldsTheRealPointerAndPutsItBack)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a display with a pointer";

    QWidget window;
    window.resize(200, 100);
    auto *slider = new CTextSlider(&window);
    slider->setGeometry(50, 40, 64, 16);
    slider->setRange(0, 127);
    slider->setValue(60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint press = slider->mapToGlobal(QPoint(5, 4));
    const QPoint hold = slider->mapToGlobal(QPoint(31, 7));
    QCursor::setPos(press);
    ASSERT_TRUE(pointerAt(press));

    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    EXPECT_EQ(slider->cursor().shape(), Qt::BlankCursor);
    ASSERT_TRUE(pointerAt(hold)) << "held at the centre";

    const QPoint moved = hold + QPoint(0, -6);
    QMouseEvent move(QEvent::MouseMove, slider->mapFromGlobal(QPointF(moved)), QPointF(moved), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    EXPECT_EQ(slider->value(), 66);
    EXPECT_TRUE(pointerAt(hold)) << "put back after the move";

    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
    EXPECT_TRUE(pointerAt(press)) << "returned to the press";
    EXPECT_EQ(slider->cursor().shape(), Qt::ArrowCursor);
}
