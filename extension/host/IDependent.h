#pragma once

#include "extension/base/FUnknown.h"

// Receives change messages from host objects it was registered with.
struct IDependent : FUnknown {
    virtual void QZ_HOSTCALL update(FUnknown* changedObject, int32_t message) = 0;

    static inline const FUID iid{0xF52B7AAE, 0xDE72, 0x416D, 0x8A, 0xF1, 0x8A, 0xCE, 0x9D, 0xD7, 0xBD, 0x5E};
};
