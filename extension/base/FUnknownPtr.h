#pragma once

#include "extension/base/FUnknown.h"

// Holds one reference to an interface of a host object and releases it when
// it goes away. A missing interface leaves the holder empty, and callers skip
// what needed it.
template <class I>
class FUnknownPtr {
public:
    FUnknownPtr() = default;

    // Asks a plain object for the interface I.
    explicit FUnknownPtr(FUnknown* object)
    {
        void* answer = nullptr;
        if (object && object->queryInterface(I::iid.data(), &answer) == kResultOk)
            m_pointer = static_cast<I*>(answer);
    }

    // Asks the host application for its service I. The context is any host
    // object with queryService (the host's application context), so this
    // base library needs none of the host's declarations.
    template <class Context>
    static FUnknownPtr fromService(Context* host)
    {
        FUnknownPtr holder;
        void* answer = nullptr;
        if (host && host->queryService(I::iid.data(), &answer) == kResultOk)
            holder.m_pointer = static_cast<I*>(answer);
        return holder;
    }

    // Takes over a reference the caller holds on pointer.
    static FUnknownPtr adopt(I* pointer)
    {
        FUnknownPtr holder;
        holder.m_pointer = pointer;
        return holder;
    }

    FUnknownPtr(FUnknownPtr&& other) noexcept : m_pointer(other.m_pointer) { other.m_pointer = nullptr; }
    FUnknownPtr& operator=(FUnknownPtr&& other) noexcept
    {
        if (this != &other) {
            if (m_pointer)
                m_pointer->release();
            m_pointer = other.m_pointer;
            other.m_pointer = nullptr;
        }
        return *this;
    }

    FUnknownPtr(const FUnknownPtr&) = delete;
    FUnknownPtr& operator=(const FUnknownPtr&) = delete;

    ~FUnknownPtr()
    {
        if (m_pointer)
            m_pointer->release();
    }

    // Releases the held pointer and holds none.
    void reset()
    {
        if (m_pointer)
            m_pointer->release();
        m_pointer = nullptr;
    }

    // Hands the pointer and its reference to the caller, holding none.
    I* take()
    {
        I* taken = m_pointer;
        m_pointer = nullptr;
        return taken;
    }

    I* get() const { return m_pointer; }
    I* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

private:
    I* m_pointer = nullptr;
};
