#pragma once

#include "extension/base/AtomicAdd.h"
#include "extension/base/FUnknown.h"

#include <atomic>
#include <cstdint>

// The root interface's three operations for an object the module hands to
// the host, written once. The object implements the interfaces listed; it
// starts with one reference, and the last release calls Self::lastRelease(),
// which deletes the object unless Self declares its own. Self answers
// queries with
//     void* interfaceFor(const TUID iid);
// giving itself as the interface with that identifier, or null.
template <class Self, class... Interfaces>
class RefCountedObject : public Interfaces... {
public:
    tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) override
    {
        if (!object)
            return kInvalidArgument;
        *object = self()->interfaceFor(iid);
        if (!*object)
            return kNoInterface;
        addRef();
        return kResultOk;
    }

    uint32_t QZ_HOSTCALL addRef() override { return static_cast<uint32_t>(atomicAdd(m_referenceCount, 1)); }

    uint32_t QZ_HOSTCALL release() override
    {
        const int32_t count = atomicAdd(m_referenceCount, -1);
        if (count == 0) {
            self()->lastRelease();
            return 0;
        }
        return static_cast<uint32_t>(count);
    }

protected:
    RefCountedObject() = default;
    RefCountedObject(const RefCountedObject&) = delete;
    RefCountedObject& operator=(const RefCountedObject&) = delete;

    void lastRelease() { delete self(); }

private:
    Self* self() { return static_cast<Self*>(this); }

    std::atomic<int32_t> m_referenceCount{1};
};
