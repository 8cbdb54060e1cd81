#pragma once

#include "extension/base/FUnknown.h"

// A list the host hands out with a reference (a node's children, a track's
// items); the caller releases it when done. Items come without a reference.
struct IHostList : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual void QZ_HOSTCALL reserved5() = 0;
    virtual void QZ_HOSTCALL reserved6() = 0;
    virtual int32_t QZ_HOSTCALL getCount() = 0;
    virtual FUnknown* QZ_HOSTCALL getItem(int32_t index) = 0;
};
