#pragma once

#include "extension/base/FUnknown.h"

// The callbacks a service registers with the host.

struct IIdleHandler : FUnknown {
    // Called by the host on its user-interface thread.
    virtual void QZ_HOSTCALL onIdle() = 0;

    static inline const FUID iid{0xD70BBB58, 0xC805, 0x45B8, 0xAB, 0x82, 0x64, 0x18, 0x0B, 0x67, 0x3A, 0x84};
};

struct IProjectNotification : FUnknown {
    virtual void QZ_HOSTCALL onProjectActivated(FUnknown* project) = 0;
    virtual void QZ_HOSTCALL onProjectRemoved(FUnknown* project) = 0;
    virtual void QZ_HOSTCALL onProjectNotice(FUnknown* project) = 0;
    virtual void QZ_HOSTCALL onProjectDeactivated(FUnknown* project) = 0;
    virtual tresult QZ_HOSTCALL onProjectQuery(FUnknown* project) = 0;

    static inline const FUID iid{0x98F69AC5, 0x578D, 0x4A22, 0xB8, 0xE0, 0x27, 0x81, 0xC0, 0x6C, 0xFF, 0x25};
};

struct IActionHandler : FUnknown {
    // kResultOk when the command is the handler's (and, unless checkOnly, done).
    virtual tresult QZ_HOSTCALL handleAction(const char* category, const char* command, bool checkOnly) = 0;

    static inline const FUID iid{0x9FC17BEB, 0x3A51, 0x4077, 0xA2, 0x5A, 0x77, 0x26, 0xD3, 0xD3, 0xD7, 0x11};
};
