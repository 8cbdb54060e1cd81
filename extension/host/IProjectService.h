#pragma once

#include "extension/base/FUnknown.h"

// The host's projects: the active one (without a reference; it answers
// IHostNode) and the listeners of project changes.
struct IProjectService : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual FUnknown* QZ_HOSTCALL getActiveProject() = 0;
    virtual tresult QZ_HOSTCALL addProjectNotification(FUnknown* notification) = 0;
    virtual tresult QZ_HOSTCALL removeProjectNotification(FUnknown* notification) = 0;

    static inline const FUID iid{0x3D7C2813, 0x8ABF, 0x4AAE, 0xA2, 0x3A, 0x11, 0xBF, 0x37, 0x21, 0x4C, 0x36};
};
