#pragma once

#include "extension/base/FUnknown.h"

// An item of a track's item collection; the selection search takes a selected
// item as the track's selection only when this test is also true.
struct IHostItem : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual int32_t QZ_HOSTCALL isSelectionItem() = 0;

    static inline const FUID iid{0x3C4D78BE, 0xB7F1, 0x425F, 0xB0, 0xED, 0xE9, 0x97, 0x7B, 0x5E, 0x43, 0xFD};
};
