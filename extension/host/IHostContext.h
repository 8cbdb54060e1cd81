#pragma once

#include "extension/base/FUnknown.h"

// The host application as the module sees it: the door to the host's services.
struct IHostContext : FUnknown {
    // Like queryInterface, for a service of the host application.
    virtual tresult QZ_HOSTCALL queryService(const TUID iid, void** object) = 0;

    static inline const FUID iid{0xEEC89683, 0x80DB, 0x4336, 0x91, 0x77, 0x27, 0x3E, 0x13, 0x8A, 0x76, 0x3B};
};
