/*
 * Declares an interface through which the module asks the host whether its service may end; the
 * answer comes from the host's implementation.
 */
#pragma once

#include "extension/base/FUnknown.h"

// The host application's state.
struct IApplicationState : FUnknown {
    // These placeholders hold virtual table slots. Removing or reordering one would shift
    // canTerminate, and the call would reach a different host function.
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual void QZ_HOSTCALL reserved5() = 0;
    virtual void QZ_HOSTCALL reserved6() = 0;
    virtual void QZ_HOSTCALL reserved7() = 0;
    virtual void QZ_HOSTCALL reserved8() = 0;
    virtual void QZ_HOSTCALL reserved9() = 0;
    virtual void QZ_HOSTCALL reserved10() = 0;
    virtual void QZ_HOSTCALL reserved11() = 0;
    virtual void QZ_HOSTCALL reserved12() = 0;
    virtual void QZ_HOSTCALL reserved13() = 0;
    virtual void QZ_HOSTCALL reserved14() = 0;
    // Non-zero when the host allows the module's service to end now.
    virtual int32_t QZ_HOSTCALL canTerminate() = 0;

    static inline const FUID iid{0x1BC82887, 0x0EE8, 0x4A33, 0x89, 0x81, 0xD8, 0x1E, 0x7B, 0x58, 0xEC, 0x93};
};
