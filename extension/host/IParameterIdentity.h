#pragma once

#include "extension/base/FUnknown.h"

// Answered by every host parameter: a changed object that answers it is a
// parameter, and two pointers name the same parameter when their answers are equal.
struct IParameterIdentity : FUnknown {
    static inline const FUID iid{0x2E61B9C2, 0xAB2F, 0x47C9, 0x9C, 0xFB, 0x45, 0x8B, 0xDB, 0x6E, 0x4E, 0x1F};
};
