/*
 * Declares how a handler is added to and removed from the host's idle calls, and how the host's
 * clock is read. Because the clock wraps, elapsed time is best taken as an unsigned 32-bit
 * difference: from 2147483647 to -2147483648 is 1 millisecond.
 */
#pragma once

#include "extension/base/FUnknown.h"

// The host's idle calls and its clock.
struct IIdleService : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual tresult QZ_HOSTCALL addIdleHandler(FUnknown* handler) = 0;
    virtual tresult QZ_HOSTCALL removeIdleHandler(FUnknown* handler) = 0;
    virtual void QZ_HOSTCALL reserved6() = 0;
    virtual void QZ_HOSTCALL reserved7() = 0;
    virtual void QZ_HOSTCALL reserved8() = 0;
    virtual void QZ_HOSTCALL reserved9() = 0;
    virtual void QZ_HOSTCALL reserved10() = 0;
    virtual void QZ_HOSTCALL reserved11() = 0;
    virtual void QZ_HOSTCALL reserved12() = 0;
    virtual void QZ_HOSTCALL reserved13() = 0;
    // Milliseconds on the host's clock; wraps around.
    virtual int32_t QZ_HOSTCALL getTime() = 0;

    static inline const FUID iid{0x9E871847, 0xF1AB, 0x4776, 0xA0, 0x6C, 0x6F, 0x94, 0x5D, 0x7F, 0xDD, 0x4D};
};
