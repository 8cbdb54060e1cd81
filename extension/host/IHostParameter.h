#pragma once

#include "extension/base/FUnknown.h"

// One parameter of a host object (a mixer value, an instrument parameter, a
// quick control). Values are plain (between minimum and maximum) or normalised
// (0 to 1); every set passes 1 as its flags. Tests return non-zero for true.
struct IHostParameter : FUnknown {
    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    virtual int32_t QZ_HOSTCALL getCurrentListIndex() = 0;
    virtual void QZ_HOSTCALL reserved6() = 0;
    virtual int32_t QZ_HOSTCALL getFirstListIndex() = 0;
    virtual int32_t QZ_HOSTCALL getLastListIndex() = 0;
    virtual void QZ_HOSTCALL reserved9() = 0;
    virtual int32_t QZ_HOSTCALL getKind() = 0;
    virtual int32_t QZ_HOSTCALL getIdentifier() = 0;
    virtual void QZ_HOSTCALL reserved12() = 0;
    virtual void QZ_HOSTCALL reserved13() = 0;
    virtual void QZ_HOSTCALL reserved14() = 0;
    // Non-zero begins the host's edit gesture, zero ends it.
    virtual tresult QZ_HOSTCALL setEditing(int32_t begin) = 0;
    virtual void QZ_HOSTCALL reserved16() = 0;
    // The displayed value as UTF-16 text, written into size units.
    virtual tresult QZ_HOSTCALL getValueText(char16_t* buffer, int32_t size) = 0;
    virtual tresult QZ_HOSTCALL setValueFromText(const char16_t* text, int32_t flags) = 0;
    virtual void QZ_HOSTCALL reserved19() = 0;
    virtual void QZ_HOSTCALL reserved20() = 0;
    virtual void QZ_HOSTCALL reserved21() = 0;
    virtual double QZ_HOSTCALL getValue() = 0;
    virtual tresult QZ_HOSTCALL setValue(double value, int32_t flags) = 0;
    virtual double QZ_HOSTCALL getMinimum() = 0;
    virtual double QZ_HOSTCALL getMaximum() = 0;
    virtual void QZ_HOSTCALL reserved26() = 0;
    virtual void QZ_HOSTCALL reserved27() = 0;
    virtual double QZ_HOSTCALL getNormalized() = 0;
    virtual tresult QZ_HOSTCALL setNormalized(double value, int32_t flags) = 0;
    // The object that holds the parameter, without a reference.
    virtual FUnknown* QZ_HOSTCALL getOwner() = 0;
    virtual void QZ_HOSTCALL reserved31() = 0;
    virtual void QZ_HOSTCALL reserved32() = 0;
    // Non-zero when the parameter has a default, written to *value.
    virtual int32_t QZ_HOSTCALL getDefault(double* value) = 0;
    virtual int32_t QZ_HOSTCALL testFlag(int32_t flag) = 0;

    static inline const FUID iid{0xF9EAE1EF, 0x6373, 0x4416, 0x85, 0x60, 0x41, 0xB3, 0x8B, 0xF8, 0xBB, 0x15};
};
