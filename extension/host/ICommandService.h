/*
 * Declares the calls that register, remove and execute host commands and that add or remove action
 * handlers. A command is identified by its category and name together, so removal and execution
 * take the same pair as registration.
 */
#pragma once

#include "extension/base/FUnknown.h"

// The host's command table: commands named by category and name (8-bit).
struct ICommandService : FUnknown {
    virtual tresult QZ_HOSTCALL addCommand(const char* category, const char* command) = 0;
    virtual tresult QZ_HOSTCALL removeCommand(const char* category, const char* command) = 0;
    virtual tresult QZ_HOSTCALL addActionHandler(FUnknown* handler) = 0;
    virtual tresult QZ_HOSTCALL removeActionHandler(FUnknown* handler) = 0;
    virtual tresult QZ_HOSTCALL executeCommand(const char* category, const char* command) = 0;

    static inline const FUID iid{0x762F3F61, 0x11D1, 0x4115, 0x92, 0xF9, 0x7A, 0xC6, 0xF2, 0x39, 0x46, 0x0F};
};
