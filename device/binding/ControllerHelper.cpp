/*
 * Passes a control's reads, writes and address moves on to the Controller it holds, after a null
 * test in each call. Nothing is cached: every read asks the Controller for its current cell or
 * text. The setters for a single level go through the same two address calls and pass -1 for the
 * levels they do not name.
 */
#include "device/binding/ControllerHelper.h"

#include "device/binding/Controller.h"
#include "device/model/RangedInt.h"

ControllerHelper::ControllerHelper() = default;

ControllerHelper::~ControllerHelper() = default;

bool ControllerHelper::setValue(int value)
{
    return m_controller && m_controller->setValue(value);
}

bool ControllerHelper::setStringValue(const QString &text)
{
    return m_controller && m_controller->setStringValue(text);
}

int ControllerHelper::value() const
{
    // A null cell reads as 0 too, so a result of 0 does not prove that an item was found.
    const RangedInt *cell = m_controller ? m_controller->valueCell() : nullptr;
    return cell ? cell->value() : 0;
}

int ControllerHelper::minimum() const
{
    const RangedInt *cell = m_controller ? m_controller->valueCell() : nullptr;
    return cell ? cell->minimum() : 0;
}

int ControllerHelper::maximum() const
{
    const RangedInt *cell = m_controller ? m_controller->valueCell() : nullptr;
    return cell ? cell->maximum() : 0;
}

QString ControllerHelper::stringValue() const
{
    return m_controller ? m_controller->stringValue() : QString();
}

void ControllerHelper::setIndices(int bank, int templ, int knob, int param)
{
    if (m_controller)
        m_controller->setIndices(bank, templ, knob, param);
}

void ControllerHelper::setNamed(int bank, int templ, int knob, const QString &name)
{
    if (m_controller)
        m_controller->setNamed(bank, templ, knob, name);
}

void ControllerHelper::setKnobField(int bank, int templ, const QString &text)
{
    if (m_controller)
        m_controller->setKnobField(bank, templ, text);
}

void ControllerHelper::setBank(int bank)
{
    setKnobField(bank, -1);
}

void ControllerHelper::setTemplate(int templ)
{
    setKnobField(-1, templ);
}

void ControllerHelper::setKnob(int knob)
{
    setNamed(-1, -1, knob);
}

void ControllerHelper::setController(Controller *controller)
{
    if (!controller)
        return;
    // The argument must not be the Controller already held, because reset() deletes the old one.
    m_controller.reset(controller);
}

Controller *ControllerHelper::takeController()
{
    // The caller now has to delete it.
    return m_controller.release();
}
