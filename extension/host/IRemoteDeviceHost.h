#pragma once

#include "extension/base/FUnknown.h"

#include <cstdint>

// The host's side of one remote device: where the device declares its
// controls, commands and banks, and through which it reaches the host's MIDI.

// A MIDI message as the host hands it over; only the host knows its inside.
struct HostMidiMessage;

// One control the device declares.
struct ControlRecord {
    const char* name;
    uint8_t status;
    uint8_t channel;
    uint16_t number;
    int32_t maximum;
    int32_t kind;
};

// One row of the default command table: button label, host command category
// and host command name.
struct CommandRow {
    const char* label;
    const char* category;
    const char* command;
};

struct IRemoteSubBank : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual void QZ_HOSTCALL reserved5() = 0;
    virtual tresult QZ_HOSTCALL mapFunction(const char* mode, const char* control, const char* label,
                                            void* extra) = 0;
};

struct IRemoteBank : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual tresult QZ_HOSTCALL addMode(const char* mode) = 0;
    virtual tresult QZ_HOSTCALL mapCommand(const char* mode, const char* control, const char* category,
                                           int32_t slot, const char* command, uint32_t flags) = 0;
    virtual void QZ_HOSTCALL reserved7() = 0;
    virtual IRemoteSubBank* QZ_HOSTCALL addSubBank(const char* name, const char* title, int32_t first,
                                                   int32_t second, int32_t third) = 0;
};

struct IRemoteDeviceHost : FUnknown {
    virtual tresult QZ_HOSTCALL setCapability(uint32_t code, int32_t value) = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual void QZ_HOSTCALL reserved5() = 0;
    // Three queries of the host that a device passes on unchanged.
    virtual bool QZ_HOSTCALL query6(void* argument) = 0;
    virtual bool QZ_HOSTCALL query7(void* argument) = 0;
    virtual bool QZ_HOSTCALL query8(void* argument) = 0;
    virtual tresult QZ_HOSTCALL addCommands(const CommandRow* rows, int32_t count) = 0;
    // The bank of that name; the host keeps it, no reference is added.
    virtual IRemoteBank* QZ_HOSTCALL getBank(const char* name) = 0;
    virtual void QZ_HOSTCALL reserved11() = 0;
    virtual void QZ_HOSTCALL processMidiMessage(HostMidiMessage* message) = 0;
    // The message's system-exclusive bytes and their number, or null when it
    // carries none. The bytes stay the host's.
    virtual const uint8_t* QZ_HOSTCALL getSysExData(HostMidiMessage* message, int32_t* length) = 0;
    virtual void QZ_HOSTCALL reserved14() = 0;
    // Performs what the host has mapped to the control.
    virtual bool QZ_HOSTCALL processControlValue(int32_t control, int32_t value) = 0;
    virtual void QZ_HOSTCALL notify16(void* subject, int32_t first, int32_t second) = 0;
    virtual void QZ_HOSTCALL reserved17() = 0;
    // Sends one system-exclusive message, which ends at its first 0xF7; the
    // host has taken the bytes when it returns.
    virtual bool QZ_HOSTCALL sendSysEx(const uint8_t* message) = 0;
    virtual void QZ_HOSTCALL reserved19() = 0;
    virtual tresult QZ_HOSTCALL setMode(const char* mode) = 0;
    virtual void QZ_HOSTCALL reserved21() = 0;
    virtual tresult QZ_HOSTCALL addControl(const ControlRecord* control) = 0;
};
