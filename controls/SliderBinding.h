#pragma once

class MemProxy;
class QAbstractSlider;
class QWheelEvent;

// What the kit's bound sliders (the spin button and the text slider) do with
// their cell: the slider keeps its own value and range, copied from the cell
// when bound and written back on every change.
namespace SliderBinding {

// After MemProxy::connectMemory(): a bound slider takes the cell's range and
// value; an unbound one keeps its own.
void takeRangeAndValue(QAbstractSlider *slider, const MemProxy &cell);

// The turn of a wheel event in eighths of a degree: the vertical one, or the
// sideways one when the vertical is 0 (a tilted wheel or a touchpad swiped
// sideways steps as well).
int wheelDelta(const QWheelEvent *event);

} // namespace SliderBinding
