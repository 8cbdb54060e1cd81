#pragma once

#include "extension/base/FUID.h"

#include <cstdint>

// Calling convention of every host interface operation: the host is a 32-bit
// Windows program that calls through COM-style tables.
#if defined(_WIN32) && !defined(_WIN64)
#define QZ_HOSTCALL __stdcall
#else
#define QZ_HOSTCALL
#endif

// Result of a host interface operation (the Windows HRESULT values).
using tresult = int32_t;

constexpr tresult kResultOk = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002);     // E_NOINTERFACE
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057); // E_INVALIDARG

// The root of every host interface: reference counting and interface queries.
// Interfaces carry no virtual destructor: objects are destroyed by their own
// release, never through an interface pointer.
struct FUnknown {
    // Asks for the interface with the identifier iid; on success *object holds
    // it with one reference added and the result is kResultOk, otherwise
    // *object is null and the result kNoInterface.
    virtual tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) = 0;
    virtual uint32_t QZ_HOSTCALL addRef() = 0;
    virtual uint32_t QZ_HOSTCALL release() = 0;

    static inline const FUID iid{0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
};
