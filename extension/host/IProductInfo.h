#pragma once

#include "extension/base/FUnknown.h"

// The host's product name, version and build, as UTF-16 texts the host owns.
struct IProductInfo : FUnknown {
    virtual const char16_t* QZ_HOSTCALL productName() = 0;
    virtual const char16_t* QZ_HOSTCALL productVersion() = 0;
    virtual const char16_t* QZ_HOSTCALL productBuild() = 0;
    virtual void QZ_HOSTCALL reserved6() = 0;
    // The host's yes/no answer whether the factory should keep its class list
    // to itself.
    virtual bool QZ_HOSTCALL hidesClassListing() = 0;

    static inline const FUID iid{0x97E507DA, 0xE559, 0x4EEA, 0xA5, 0xAC, 0x40, 0x42, 0xE4, 0x58, 0xF2, 0xB4};
};
