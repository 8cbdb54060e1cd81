/*
 * Pairs a detection call with a descriptive record that the caller supplies and the detector fills
 * through a pointer; the texts are passed as pointers, not as copied characters.
 */
#pragma once

#include "extension/base/FUnknown.h"

// What a detector tells the host about itself.
struct DetectorInfo {
    const char* category;
    const void* reserved;
    const char* detectionKind;
};

struct IDetector : FUnknown {
    virtual tresult QZ_HOSTCALL detect() = 0;
    virtual tresult QZ_HOSTCALL getDetectorInfo(DetectorInfo* info) = 0;

    static inline const FUID iid{0xCD115F16, 0xAD82, 0x43A5, 0xA3, 0x55, 0xA7, 0xCB, 0xAF, 0xBD, 0x5D, 0x0C};
};
