#pragma once

class MemProxy;
class QAbstractSlider;

// What the kit's bound sliders (the spin button and the text slider) do with
// their cell: the slider keeps its own value and range, copied from the cell
// when bound and written back on every change.
namespace SliderBinding {

// After MemProxy::connectMemory(): a bound slider takes the cell's range and
// value; an unbound one keeps its own.
void takeRangeAndValue(QAbstractSlider *slider, const MemProxy &cell);

} // namespace SliderBinding
