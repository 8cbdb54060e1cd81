/*
 * Declares a host object tree that tests fill through addChild and the module reads through the
 * host interface, by index or by name.
 */
#pragma once

#include "extension/host/IHostObjectTree.h"
#include "tests/support/mockhost/MockHostObject.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <memory>
#include <string>
#include <vector>

// The top level of the host's object tree ("Mixer", "VST Mixer", ...).
class MockObjectTree : public RefCountedMock<IHostObjectTree> {
public:
    MockHostObject& addChild(std::string identifier, std::u16string displayName = u"");
    int outstandingReferences() const;
    void clearParameterLogs();

    int32_t QZ_HOSTCALL getChildCount() override { return int32_t(m_children.size()); }
    IHostObject* QZ_HOSTCALL getChild(int32_t index) override;
    void QZ_HOSTCALL reserved5() override {}
    IHostObject* QZ_HOSTCALL findChild(const char* name, int32_t index) override;

private:
    // Each child has its own allocation, so references from addChild and pointers from the lookups
    // survive growth of the vector.
    std::vector<std::unique_ptr<MockHostObject>> m_children;
};
