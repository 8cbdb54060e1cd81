/*
 * Copies a bound cell's range and value into its slider and reads wheel turns.
 */
#include "controls/SliderBinding.h"

#include "device/binding/MemProxy.h"

#include <QAbstractSlider>
#include <QWheelEvent>

void SliderBinding::takeRangeAndValue(QAbstractSlider *slider, const MemProxy &cell)
{
    if (!cell.isActive())
        return;
    // The range goes first because setValue() clamps to the range in force.
    slider->setMinimum(cell.minimum());
    slider->setMaximum(cell.maximum());
    slider->setValue(cell.value());
}

int SliderBinding::wheelDelta(const QWheelEvent *event)
{
    const QPoint turn = event->angleDelta();
    return turn.y() != 0 ? turn.y() : turn.x();
}
