#pragma once

#include "extension/base/FUnknown.h"

// The basic interface of every class the module offers to the host.
struct IPluginBase : FUnknown {
    virtual tresult QZ_HOSTCALL initialize(FUnknown* context) = 0;
    virtual tresult QZ_HOSTCALL terminate() = 0;

    static inline const FUID iid{0x22888DDB, 0x156E, 0x45AE, 0x83, 0x58, 0xB3, 0x48, 0x08, 0x19, 0x06, 0x25};
};
