/*
 * Supplies product strings that a test can set or leave out, so that a module's handling of absent
 * host details can be exercised. The setters store optional strings and the interface getters turn
 * them into plain pointers.
 */
#pragma once

#include "extension/host/IProductInfo.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <optional>
#include <string>

// The host's product name, version and build; each may be left out (null).
class MockProductInfo : public RefCountedMock<IProductInfo> {
public:
    // Setting a string again invalidates the pointer handed out for the former one.
    void setName(std::optional<std::u16string> name) { m_name = std::move(name); }
    void setVersion(std::optional<std::u16string> version) { m_version = std::move(version); }
    void setBuild(std::optional<std::u16string> build) { m_build = std::move(build); }
    void setHidesClassListing(bool hides) { m_hidesClassListing = hides; }

    const char16_t* QZ_HOSTCALL productName() override { return text(m_name); }
    const char16_t* QZ_HOSTCALL productVersion() override { return text(m_version); }
    const char16_t* QZ_HOSTCALL productBuild() override { return text(m_build); }
    void QZ_HOSTCALL reserved6() override {}
    bool QZ_HOSTCALL hidesClassListing() override { return m_hidesClassListing; }

private:
    static const char16_t* text(const std::optional<std::u16string>& value)
    {
        // The pointer refers to the stored string, which stays owned here. A missing value gives
        // null, while an empty string gives a pointer to its terminator.
        return value ? value->c_str() : nullptr;
    }

    std::optional<std::u16string> m_name;
    std::optional<std::u16string> m_version;
    std::optional<std::u16string> m_build;
    bool m_hidesClassListing = false;
};
