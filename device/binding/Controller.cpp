/*
 * Ties one memory address to a memAPI, so that its user can read, write and observe a value
 * without handling the address. Reads and writes go to whatever the address currently names, and
 * give null, an empty string or false without a memAPI. The index setters all pass through
 * moveAddress, which treats the address differently once an observer is registered on it.
 */
#include "device/binding/Controller.h"

#include "device/api/memAPI.h"

Controller::Controller(memAPI *api, const AddressTransTable *table, MemAddress *address)
    : m_memAPI(api), m_address(address), m_table(table)
{
}

Controller::~Controller() = default;

MemAddress &Controller::addressObject()
{
    // Made on first use if the constructor was given none, and never replaced afterwards, which a
    // registration depends on.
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
    // A copy, so the target stays fixed even if an observer moves this controller during the
    // write.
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
    moveAddress([=](MemAddress &address) { address.set(bank, templ, knob, param); });
}

void Controller::setNamed(int bank, int templ, int knob, const QString &name)
{
    moveAddress([&](MemAddress &address) { address.setNamed(bank, templ, knob, name); });
}

void Controller::setKnobField(int bank, int templ, const QString &text)
{
    moveAddress([&](MemAddress &address) { address.setKnobField(bank, templ, text); });
}

void Controller::moveAddress(const std::function<void(MemAddress &)> &change)
{
    MemAddress &address = addressObject();
    // With no registration nothing else reads the address, so it can be changed directly.
    if (!m_registered || !m_memAPI) {
        change(address);
        return;
    }
    // A registration reads this very object during walks, which may run on
    // a MIDI input thread.
    m_memAPI->changeObservedAddress(address, [&] { change(address); });
    // Announced after the move, so that observers pick up the value at the new address.
    m_memAPI->notifyAddress(address);
}

void Controller::registerObserver(MemChangeObserver *observer)
{
    if (!m_memAPI)
        return;
    m_memAPI->addObserver(addressObject(), observer);
    m_registered = true;
}
