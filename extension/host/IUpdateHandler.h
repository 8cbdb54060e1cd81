#pragma once

#include "extension/base/FUnknown.h"

struct IDependent;

// The host's change notification service: a dependent hears of every change
// and the destruction of the objects it was added to.
struct IUpdateHandler : FUnknown {
    virtual tresult QZ_HOSTCALL addDependent(FUnknown* object, IDependent* dependent) = 0;
    virtual tresult QZ_HOSTCALL removeDependent(FUnknown* object, IDependent* dependent) = 0;

    static inline const FUID iid{0xF5246D56, 0x8654, 0x4D60, 0xB0, 0x26, 0xAF, 0xB5, 0x7B, 0x69, 0x7B, 0x37};
};
