#pragma once

#include "extension/base/FUnknown.h"

// The host parameter the user last touched.
struct IParameterFocus : FUnknown {
    // With a reference, or null.
    virtual FUnknown* QZ_HOSTCALL getFocusedParameter() = 0;

    static inline const FUID iid{0x207C074C, 0x5324, 0x41C3, 0x89, 0x79, 0xA6, 0xF7, 0x6D, 0xA5, 0x02, 0x4D};
};
