#pragma once

#include "extension/base/FUnknown.h"

struct IHostList;
struct IHostObject;

// A track's collection of items (reached only through IHostTrack).
struct IHostItemCollection : FUnknown {
    // The items with a reference, or null.
    virtual IHostList* QZ_HOSTCALL getItems() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual void QZ_HOSTCALL reserved5() = 0;
    virtual void QZ_HOSTCALL reserved6() = 0;
    virtual void QZ_HOSTCALL reserved7() = 0;
    virtual void QZ_HOSTCALL reserved8() = 0;
    virtual void QZ_HOSTCALL reserved9() = 0;
    virtual int32_t QZ_HOSTCALL getKind() = 0;
};

// A project track.
struct IHostTrack : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual void QZ_HOSTCALL reserved5() = 0;
    // Both without a reference; null when the track has none.
    virtual IHostItemCollection* QZ_HOSTCALL getItemCollection() = 0;
    virtual IHostObject* QZ_HOSTCALL getMixerChannel() = 0;

    static inline const FUID iid{0x7849F17E, 0x1212, 0x49B2, 0x82, 0xF6, 0x24, 0x25, 0xBA, 0xCC, 0x5E, 0x5A};
};
