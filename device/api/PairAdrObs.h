#pragma once

class MemAddress;
class MemChangeObserver;

// One registration of memAPI's observer list. It refers to the address object
// of the Controller through which the observer registered, not to a copy, so
// a Controller moved to another item keeps matching its new address.
class PairAdrObs
{
public:
    PairAdrObs(const MemAddress &address, MemChangeObserver *observer)
        : m_address(address), m_observer(observer)
    {
    }
    virtual ~PairAdrObs() = default;

    const MemAddress &address() const { return m_address; }
    MemChangeObserver *observer() const { return m_observer; }

private:
    const MemAddress &m_address;
    MemChangeObserver *m_observer;
};
