#pragma once

#include "device/model/MemAddress.h"

#include <QString>

#include <functional>
#include <memory>

class AddressTransTable;
class MemChangeObserver;
class RangedInt;
class memAPI;

// Reads and writes one item of the memory image for a control. Observers
// registered through a Controller follow its address object, so moving the
// Controller to another item needs no new registration.
class Controller
{
public:
    // Takes ownership of the address object; one is made on first use when
    // none is given.
    Controller(memAPI *api, const AddressTransTable *table, MemAddress *address = nullptr);
    virtual ~Controller();

    Controller(const Controller &) = delete;
    Controller &operator=(const Controller &) = delete;

    bool setValue(int value);
    bool setStringValue(const QString &text);
    const RangedInt *valueCell();
    QString stringValue();

    void setTable(const AddressTransTable *table);
    // Each moves the address; while an observer is registered, every observer
    // of the new address is told.
    void setIndices(int bank, int templ, int knob, int param);
    void setNamed(int bank, int templ, int knob, const QString &name = QString());
    void setKnobField(int bank, int templ, const QString &text = QString());

    void registerObserver(MemChangeObserver *observer);
    bool isRegistered() const { return m_registered; }

    memAPI *memApi() const { return m_memAPI; }
    const MemAddress &address();

private:
    MemAddress &addressObject();
    // Applies the change to the address object and tells the observers of
    // the new address.
    void moveAddress(const std::function<void(MemAddress &)> &change);

    memAPI *m_memAPI;
    std::unique_ptr<MemAddress> m_address;
    const AddressTransTable *m_table;
    bool m_registered = false;
};
