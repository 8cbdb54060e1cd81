#include "controls/SliderBinding.h"

#include "device/binding/MemProxy.h"

#include <QAbstractSlider>

void SliderBinding::takeRangeAndValue(QAbstractSlider *slider, const MemProxy &cell)
{
    if (!cell.isActive())
        return;
    slider->setMinimum(cell.minimum());
    slider->setMaximum(cell.maximum());
    slider->setValue(cell.value());
}
