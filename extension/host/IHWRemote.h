/*
 * Declares the calls a host makes on a remote device, on top of the initialize and terminate pair
 * it inherits. attachHost hands over the IRemoteDeviceHost that the device's queries are passed
 * to, and detachHost ends that link.
 */
#pragma once

#include "extension/host/IPluginBase.h"
#include "extension/host/IRemoteDeviceHost.h"

// A remote device as the host drives it.
struct IHWRemote : IPluginBase {
    virtual bool QZ_HOSTCALL attachHost(IRemoteDeviceHost* host) = 0;
    virtual bool QZ_HOSTCALL detachHost() = 0;
    // Three queries the host asks; a device passes them to its host side.
    virtual bool QZ_HOSTCALL query6(void* argument) = 0;
    virtual bool QZ_HOSTCALL query7(void* argument) = 0;
    virtual bool QZ_HOSTCALL query8(void* argument) = 0;
    virtual bool QZ_HOSTCALL onControlValue(int32_t control, int32_t value) = 0;
    virtual void QZ_HOSTCALL onMidiMessage(HostMidiMessage* message) = 0;
    // The numbers in these names do not follow the declaration order: notify16 comes before
    // notice13. The order of declaration sets the virtual table slots, so sorting by name would
    // misdirect the host's calls.
    virtual void QZ_HOSTCALL notify16(void* subject, int32_t first, int32_t second) = 0;
    virtual void QZ_HOSTCALL notice13(void* argument) = 0;
    virtual void QZ_HOSTCALL notice14(void* argument) = 0;
    virtual void QZ_HOSTCALL notice15(void* argument) = 0;
    virtual void QZ_HOSTCALL onModeChanged(const char* mode) = 0;
    virtual void QZ_HOSTCALL notice17(void* argument) = 0;

    static inline const FUID iid{0x83850D7B, 0xC120, 0x11D8, 0xA1, 0x43, 0x00, 0x0A, 0x95, 0x9B, 0x31, 0xC6};
};
