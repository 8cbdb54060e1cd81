#pragma once

#include "extension/base/FUnknown.h"

struct IHostObject;

// A mixer channel's equaliser access.
struct IChannelEQ : FUnknown {
    // The EQ object of that name, without a reference, or null.
    virtual IHostObject* QZ_HOSTCALL getEQ(const char* name) = 0;

    static inline const FUID iid{0x8306CC9B, 0xE9A0, 0x4A0D, 0xAA, 0x52, 0x46, 0x21, 0xA7, 0x03, 0xFE, 0xBF};
};
