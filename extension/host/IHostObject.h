#pragma once

#include "extension/base/FUnknown.h"

struct IHostParameter;

// A node of the host's object tree (mixer, channels, instrument rack,
// instruments): an identifier, a display name, parameters and children.
// Parameter identifiers are numbers; parameters found by name or identifier
// come with a reference, children without one.
struct IHostObject : FUnknown {
    virtual const char* QZ_HOSTCALL getIdentifier() = 0;
    virtual const char16_t* QZ_HOSTCALL getDisplayName() = 0;
    virtual int32_t QZ_HOSTCALL getParameterCount() = 0;
    virtual int32_t QZ_HOSTCALL getParameterIdentifier(int32_t index) = 0;
    // Null when the identifier has no title.
    virtual const char16_t* QZ_HOSTCALL getParameterTitle(int32_t identifier) = 0;
    virtual IHostParameter* QZ_HOSTCALL findParameter(const char* name) = 0;
    virtual IHostParameter* QZ_HOSTCALL getParameter(int32_t identifier) = 0;
    virtual int32_t QZ_HOSTCALL getChildCount() = 0;
    virtual IHostObject* QZ_HOSTCALL getChild(int32_t index) = 0;

    static inline const FUID iid{0xAA9BD1AE, 0x0EF9, 0x4229, 0xB7, 0x9F, 0x96, 0xF0, 0xA9, 0xBB, 0x03, 0x1D};
};
