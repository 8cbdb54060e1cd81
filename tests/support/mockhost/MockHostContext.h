#pragma once

#include "extension/host/IHostContext.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <utility>
#include <vector>

// The host application as the module sees it: answers queryService with the
// services a test offers, so a test can leave any service out.
class MockHostContext : public RefCountedMock<IHostContext> {
public:
    // Offers service under its interface's identifier; the test keeps it alive.
    template <class Service>
    void offer(Service* service)
    {
        m_services.emplace_back(&Service::iid, static_cast<Service*>(service));
    }
    void withdraw(const FUID& iid)
    {
        for (auto it = m_services.begin(); it != m_services.end();) {
            it = *it->first == iid ? m_services.erase(it) : it + 1;
        }
    }

    tresult QZ_HOSTCALL queryService(const TUID iid, void** object) override
    {
        if (!object)
            return kInvalidArgument;
        *object = nullptr;
        for (const auto& [id, service] : m_services) {
            if (id->equals(iid)) {
                service->addRef();
                *object = service;
                return kResultOk;
            }
        }
        return kNoInterface;
    }

private:
    std::vector<std::pair<const FUID*, FUnknown*>> m_services;
};
