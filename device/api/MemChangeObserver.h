#pragma once

class memAPI;

// Something that wants to hear when an item of the keyboard-memory image
// changes. memAPI calls memChanged() on whatever thread made the change.
class MemChangeObserver
{
public:
    MemChangeObserver() = default;
    // Removes every registration of this observer. A derived class that may
    // be called on another thread must remove them in its own destructor
    // already: by the time this one runs, memChanged() is no longer its.
    virtual ~MemChangeObserver();

    MemChangeObserver(const MemChangeObserver &) = delete;
    MemChangeObserver &operator=(const MemChangeObserver &) = delete;

    virtual void memChanged() = 0;

    void setMemApi(memAPI *api) { m_memAPI = api; }
    memAPI *memApi() const { return m_memAPI; }

protected:
    memAPI *m_memAPI = nullptr;
};
