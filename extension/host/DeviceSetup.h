#pragma once

#include "extension/base/FUnknown.h"

// The host's device setup: its list of ports and its remote-device entries.

// One port or device of the host's setup. The list keeps it; no reference is
// added when it is handed out.
struct IDeviceEntry : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual bool QZ_HOSTCALL isKind(const char* kind) = 0;
    virtual bool QZ_HOSTCALL isClass(const char* className) = 0;
    virtual bool QZ_HOSTCALL isInput() = 0;
    virtual const char16_t* QZ_HOSTCALL name() = 0;
};

struct IDeviceList : FUnknown {
    virtual int32_t QZ_HOSTCALL count() = 0;
    virtual IDeviceEntry* QZ_HOSTCALL entry(int32_t index) = 0;

    static inline const FUID iid{0xB6C29A8E, 0x5476, 0x493E, 0xA8, 0xE9, 0x9F, 0x1C, 0xB5, 0x1A, 0xB7, 0x56};
};

struct IRemoteDeviceSetup : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual void QZ_HOSTCALL reserved5() = 0;
    virtual bool QZ_HOSTCALL remoteDeviceExists(const char* name, int32_t scope) = 0;
    // A new remote-device entry of the class; the host keeps it, no reference
    // is added. Null when the host could not create it.
    virtual FUnknown* QZ_HOSTCALL createRemoteDevice(const TUID classId, int32_t index, int32_t mode) = 0;

    static inline const FUID iid{0xA2370BD2, 0xDF0D, 0x4030, 0x90, 0xA6, 0x5A, 0xA5, 0x7A, 0x3F, 0x31, 0x72};
};

struct IRemotePortBinding : FUnknown {
    virtual tresult QZ_HOSTCALL assignPort(IDeviceEntry* port) = 0;

    static inline const FUID iid{0x52F474D9, 0xA728, 0x4CA5, 0xA9, 0xCC, 0x0C, 0x30, 0x7B, 0x17, 0x12, 0x7A};
};
