#pragma once

#include "extension/base/FUnknown.h"

#include <atomic>
#include <cstdint>

// A mock host object offering the given interfaces. The test owns it (it is
// never deleted by release); the count starts at 1 for the test's own
// reference, so a balanced run ends with references() == 1.
template <class... Interfaces>
class RefCountedMock : public Interfaces... {
public:
    tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) override
    {
        if (!object)
            return kInvalidArgument;
        *object = nullptr;
        if (FUnknown::iid.equals(iid))
            *object = static_cast<FUnknown*>(static_cast<First<Interfaces...>*>(this));
        ((Interfaces::iid.equals(iid) && (*object = static_cast<Interfaces*>(this))), ...);
        if (!*object)
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32_t QZ_HOSTCALL addRef() override { return static_cast<uint32_t>(++m_references); }
    uint32_t QZ_HOSTCALL release() override { return static_cast<uint32_t>(--m_references); }

    int32_t references() const { return m_references; }
    FUnknown* unknown() { return static_cast<First<Interfaces...>*>(this); }

private:
    template <class T, class...>
    struct FirstOf {
        using type = T;
    };
    template <class... Ts>
    using First = typename FirstOf<Ts...>::type;

    std::atomic<int32_t> m_references{1};
};
