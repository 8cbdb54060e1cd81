#pragma once

#include "extension/base/FUnknown.h"

// The host's user-interface language and its translations of English texts.
struct ILocalizer : FUnknown {
    static constexpr int32_t kLanguageSize = 256;

    virtual void QZ_HOSTCALL reserved3() = 0;
    virtual void QZ_HOSTCALL reserved4() = 0;
    // Writes the language code ("us" for English) into a buffer of kLanguageSize bytes.
    virtual tresult QZ_HOSTCALL getLanguage(char* buffer) = 0;
    virtual void QZ_HOSTCALL reserved6() = 0;
    // The host's translation of an English text, or null.
    virtual const char16_t* QZ_HOSTCALL translate(const char16_t* text, int32_t flags) = 0;

    static inline const FUID iid{0x43634416, 0x41C1, 0x4C3B, 0x85, 0x59, 0x3D, 0xE8, 0xAA, 0x53, 0xE6, 0x52};
};
