#pragma once

#include "extension/host/IChannelEQ.h"
#include "extension/host/IHostObject.h"
#include "tests/support/mockhost/MockParameter.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <memory>
#include <string>
#include <vector>

// A node of the host's object tree with its parameters (by name, identifier
// and title) and children. The object owns both; parameters handed out by
// name or identifier carry a reference. An object given an EQ object also
// answers the channel's EQ interface.
class MockHostObject final : public RefCountedMock<IHostObject, IChannelEQ> {
public:
    explicit MockHostObject(std::string identifier, std::u16string displayName = u"");

    // Adds a parameter owned by this object; a null title leaves it untitled.
    MockParameter& addParameter(const std::string& name, int32_t identifier, const char16_t* title,
                                double minimum = 0, double maximum = 1, double value = 0);
    MockHostObject& addChild(std::string identifier, std::u16string displayName = u"");
    void removeChild(MockHostObject& child);
    void setEQ(MockHostObject* eq) { m_eq = eq; }
    void setDisplayName(std::u16string name) { m_displayName = std::move(name); }
    MockParameter* parameter(const std::string& name);

    tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) override;

    const char* QZ_HOSTCALL getIdentifier() override { return m_identifier.c_str(); }
    const char16_t* QZ_HOSTCALL getDisplayName() override { return m_displayName.c_str(); }
    int32_t QZ_HOSTCALL getParameterCount() override { return int32_t(m_parameters.size()); }
    int32_t QZ_HOSTCALL getParameterIdentifier(int32_t index) override;
    const char16_t* QZ_HOSTCALL getParameterTitle(int32_t identifier) override;
    IHostParameter* QZ_HOSTCALL findParameter(const char* name) override;
    IHostParameter* QZ_HOSTCALL getParameter(int32_t identifier) override;
    int32_t QZ_HOSTCALL getChildCount() override { return int32_t(m_children.size()); }
    IHostObject* QZ_HOSTCALL getChild(int32_t index) override;
    IHostObject* QZ_HOSTCALL getEQ(const char* name) override;

    // Every parameter and child of the subtree that still holds a reference
    // handed out by a lookup: 0 when the module released all of them.
    int outstandingReferences() const;
    // Empties the change log of every parameter of the subtree.
    void clearParameterLogs();

private:
    struct Entry {
        std::string name;
        std::unique_ptr<MockParameter> parameter;
        bool titled;
        std::u16string title;
    };

    std::string m_identifier;
    std::u16string m_displayName;
    std::vector<Entry> m_parameters;
    std::vector<std::unique_ptr<MockHostObject>> m_children;
    MockHostObject* m_eq = nullptr;
};
