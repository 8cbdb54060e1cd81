/*
 * Ties one MemAddress to memAPI, so that values are read and written wherever the address
 * currently points. Every setter that changes the indices ends in notifyMoved, which announces the
 * new address once an observer is registered. Without a memAPI, writes return false and reads give
 * null or an empty string.
 */
#include "device/model/Controller.h"

#include "device/model/memAPI.h"

// Takes ownership of address. The table serves only an address created later by addressObject; one
// passed in keeps its own.
Controller::Controller(memAPI *api, const AddressTransTable *table, MemAddress *address)
    : m_memAPI(api), m_address(address), m_table(table)
{
}

Controller::~Controller() = default;

MemAddress &Controller::addressObject()
{
    if (!m_address)
        m_address = std::make_unique<MemAddress>(m_table);
    return *m_address;
}

const MemAddress &Controller::address()
{
    return addressObject();
}

bool Controller::setValue(int value)
{
    // A copy keeps the target fixed even if this controller is moved during the call.
    const MemAddress target = addressObject();
    return m_memAPI && m_memAPI->setValue(target, value);
}

bool Controller::setStringValue(const QString &text)
{
    const MemAddress target = addressObject();
    return m_memAPI && m_memAPI->setStringValue(target, text);
}

const RangedInt *Controller::valueCell()
{
    return m_memAPI ? m_memAPI->valueCell(addressObject()) : nullptr;
}

QString Controller::stringValue()
{
    return m_memAPI ? m_memAPI->stringValue(addressObject()) : QString();
}

void Controller::setTable(const AddressTransTable *table)
{
    addressObject().setTable(table);
}

void Controller::setIndices(int bank, int templ, int knob, int param)
{
    addressObject().set(bank, templ, knob, param);
    notifyMoved();
}

void Controller::setNamed(int bank, int templ, int knob, const QString &name)
{
    addressObject().setNamed(bank, templ, knob, name);
    notifyMoved();
}

void Controller::setKnobField(int bank, int templ, const QString &text)
{
    addressObject().setKnobField(bank, templ, text);
    notifyMoved();
}

void Controller::notifyMoved()
{
    // Moves made before a successful registerObserver stay silent.
    if (m_registered && m_memAPI)
        m_memAPI->notifyAddress(addressObject());
}

void Controller::registerObserver(MemChangeObserver *observer)
{
    if (!m_memAPI)
        return;
    m_memAPI->addObserver(addressObject(), observer);
    m_registered = true;
}
