#pragma once

#include "extension/host/IUpdateHandler.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <cstdint>
#include <utility>
#include <vector>

// The host's change notifications. Changes are queued as they happen and
// delivered by deliver(), which a test calls between idle calls as the host
// does; objects are compared by their FUnknown identity.
class MockUpdateHandler : public RefCountedMock<IUpdateHandler> {
public:
    void changed(FUnknown* object) { queue(object, 1); }
    void destroyed(FUnknown* object) { queue(object, 2); }
    // Delivers everything queued so far, including what the deliveries queue.
    void deliver();
    bool hasPending() const { return !m_pending.empty(); }

    int dependentCount(FUnknown* object) const;
    int registrationCount() const { return int(m_dependents.size()); }

    tresult QZ_HOSTCALL addDependent(FUnknown* object, IDependent* dependent) override;
    tresult QZ_HOSTCALL removeDependent(FUnknown* object, IDependent* dependent) override;

private:
    void queue(FUnknown* object, int32_t message);

    std::vector<std::pair<FUnknown*, IDependent*>> m_dependents;
    std::vector<std::pair<FUnknown*, int32_t>> m_pending;
};
