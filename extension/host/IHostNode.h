#pragma once

#include "extension/base/FUnknown.h"

struct IHostList;

// A node of a project (the project itself, folders, tracks, a track's items).
// Tests return non-zero for true.
struct IHostNode : FUnknown {
    virtual int32_t QZ_HOSTCALL isKind(const char* kind) = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual void QZ_HOSTCALL reserved5() = 0;
    virtual void QZ_HOSTCALL reserved6() = 0;
    virtual void QZ_HOSTCALL reserved7() = 0;
    virtual void QZ_HOSTCALL reserved8() = 0;
    virtual void QZ_HOSTCALL reserved9() = 0;
    virtual void QZ_HOSTCALL reserved10() = 0;
    virtual void QZ_HOSTCALL reserved11() = 0;
    virtual int32_t QZ_HOSTCALL isSelected() = 0;
    virtual void QZ_HOSTCALL reserved13() = 0;
    virtual void QZ_HOSTCALL reserved14() = 0;
    virtual void QZ_HOSTCALL reserved15() = 0;
    virtual void QZ_HOSTCALL reserved16() = 0;
    virtual void QZ_HOSTCALL reserved17() = 0;
    // Asked of a project: non-zero while the host is busy with it.
    virtual int32_t QZ_HOSTCALL isBusy() = 0;
    virtual void QZ_HOSTCALL reserved19() = 0;
    virtual void QZ_HOSTCALL reserved20() = 0;
    virtual void QZ_HOSTCALL reserved21() = 0;
    virtual void QZ_HOSTCALL reserved22() = 0;
    virtual void QZ_HOSTCALL reserved23() = 0;
    virtual void QZ_HOSTCALL reserved24() = 0;
    virtual void QZ_HOSTCALL reserved25() = 0;
    virtual void QZ_HOSTCALL reserved26() = 0;
    virtual void QZ_HOSTCALL reserved27() = 0;
    // The node's children with a reference, or null when it has none.
    virtual IHostList* QZ_HOSTCALL getChildren() = 0;

    static inline const FUID iid{0x7A6F999F, 0xBDBC, 0x4BCC, 0xAC, 0x40, 0x3D, 0xAB, 0xAC, 0xE8, 0xA1, 0x71};
};
