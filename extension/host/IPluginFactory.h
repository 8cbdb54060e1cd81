/*
 * Defines the binary contract by which a host lists and creates the module's classes. The host
 * reads the factory record and the class count, fetches a record by index, and passes that
 * record's cid to createInstance. Each later factory interface extends the one before it, adding a
 * richer record.
 */
#pragma once

#include "extension/base/FUnknown.h"

#include <cstddef>
#include <cstdint>

// The module factory's records and interfaces as the host reads them. The
// records are copied to the host byte for byte, so their layout is fixed.

struct PFactoryInfo {
    enum { kUnicode = 1 << 4 };

    char vendor[64];
    char url[256];
    char email[128];
    int32_t flags;
};

struct PClassInfo {
    // The largest positive 32-bit value, so it fits the signed cardinality field.
    enum { kManyInstances = 0x7FFFFFFF };

    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
};

struct PClassInfo2 {
    TUID cid;
    int32_t cardinality;
    char category[32];
    char name[64];
    uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

struct PClassInfoW {
    TUID cid;
    int32_t cardinality;
    char category[32];
    // Counts UTF-16 units, so this field takes 128 bytes where the 8-bit record uses 64.
    char16_t name[64];
    uint32_t classFlags;
    char subCategories[128];
    char16_t vendor[64];
    char16_t version[64];
    char16_t sdkVersion[64];
};

// The sums leave no padding: 64 + 256 + 128 + 4 = 452 here, and 16 + 4 + 32 + 64 = 116 for the
// class record.
static_assert(sizeof(PFactoryInfo) == 452, "factory record layout");
static_assert(sizeof(PClassInfo) == 116, "class record layout");
static_assert(sizeof(PClassInfo2) == 440, "extended class record layout");
static_assert(sizeof(PClassInfoW) == 696, "Unicode class record layout");
// The total alone would miss two fields changing places. The name starts at 16 + 4 + 32 = 52 and
// ends 128 bytes later, at 180.
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180,
              "Unicode class record layout");

struct IPluginFactory : FUnknown {
    virtual tresult QZ_HOSTCALL getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32_t QZ_HOSTCALL countClasses() = 0;
    virtual tresult QZ_HOSTCALL getClassInfo(int32_t index, PClassInfo* info) = 0;
    virtual tresult QZ_HOSTCALL createInstance(const TUID classId, const TUID interfaceId, void** object) = 0;

    static inline const FUID iid{0x7A4D811C, 0x5211, 0x4A1F, 0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF, 0x9F};
};

// Derivation appends the new method after the inherited slots, so code that knows only
// IPluginFactory can still call through the same pointer.
struct IPluginFactory2 : IPluginFactory {
    virtual tresult QZ_HOSTCALL getClassInfo2(int32_t index, PClassInfo2* info) = 0;

    static inline const FUID iid{0x0007B650, 0xF24B, 0x4C0B, 0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A, 0xBB};
};

struct IPluginFactory3 : IPluginFactory2 {
    virtual tresult QZ_HOSTCALL getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;
    virtual tresult QZ_HOSTCALL setHostContext(FUnknown* context) = 0;

    static inline const FUID iid{0x4555A2AB, 0xC123, 0x4E57, 0x9B, 0x12, 0x29, 0x10, 0x36, 0x87, 0x89, 0x31};
};

// The module's exports, as the host finds them by name.
extern "C" {
using GetPluginFactoryFunction = IPluginFactory* (*)();
using InitDllFunction = bool (*)();
using ExitDllFunction = bool (*)();
}
