#pragma once

#include "extension/base/FUnknown.h"

struct IHostObject;

// The top level of the host's object tree, offered by the host application.
// Children come without a reference.
struct IHostObjectTree : FUnknown {
    virtual int32_t QZ_HOSTCALL getChildCount() = 0;
    virtual IHostObject* QZ_HOSTCALL getChild(int32_t index) = 0;
    virtual void QZ_HOSTCALL reserved5() = 0;
    // The index-th child (counting from 0) whose identifier is name.
    virtual IHostObject* QZ_HOSTCALL findChild(const char* name, int32_t index) = 0;

    static inline const FUID iid{0x7F60CB8A, 0xB778, 0x4BB5, 0x94, 0x65, 0xFB, 0xB7, 0xF9, 0xCC, 0xC8, 0x27};
};
