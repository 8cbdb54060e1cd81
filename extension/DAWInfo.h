#pragma once

#include "extension/base/String.h"

#include <cstdint>

struct IProductInfo;

// The host's product, edition, version and build, read from its product
// information, and the module's rules for which hosts it works with. This is
// a compatibility check, not a licence check.
class DAWInfo {
public:
    // Reads the product information, when given, during construction only.
    explicit DAWInfo(IProductInfo* productInfo);
    virtual ~DAWInfo() = default;

    int32_t editionCode() const { return m_editionCode; }
    int32_t major() const { return m_major; }
    int32_t minor() const { return m_minor; }
    int32_t sub() const { return m_sub; }
    int32_t build() const { return m_build; }
    const char* productName() const { return m_productName.narrowText(); }
    const char* versionText() const { return m_versionText.narrowText(); }

    // A known edition with a complete version and a build number.
    bool isValid() const;
    // 1 when the host's version is higher, 0 when equal, -1 when lower; a
    // negative argument leaves that field out of the comparison.
    int8_t compare(int32_t major, int32_t minor, int32_t sub) const;

    // Whether the module works with this host.
    bool isSupportedHost() const;
    // Whether the host needs the older ASSIGN1 command of the default table.
    bool needsOlderAssignCommand() const;

    // The edition codes of the recognised hosts.
    static constexpr int32_t kUnknown = 0;
    static constexpr int32_t kVeltraNL = 1;
    static constexpr int32_t kVeltraXR = 2;
    static constexpr int32_t kVeltraBasic = 3;
    static constexpr int32_t kVeltraFull = 4;
    static constexpr int32_t kVeltra = 5;
    static constexpr int32_t kOstrik = 6;

private:
    void readProductName(const char16_t* name);
    void readVersion(const char16_t* version);
    void readBuild(const char16_t* build);

    String m_productName;
    String m_versionText;
    int32_t m_editionCode = kUnknown;
    int32_t m_major = -1;
    int32_t m_minor = -1;
    int32_t m_sub = -1;
    int32_t m_build = -1;
};
