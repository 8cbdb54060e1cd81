#include "tests/support/mockhost/MockIdleService.h"

#include "extension/host/ServiceHandlers.h"

#include <algorithm>

MockIdleService::~MockIdleService()
{
    for (FUnknown* handler : m_handlers)
        handler->release();
}

tresult MockIdleService::addIdleHandler(FUnknown* handler)
{
    if (!handler)
        return kInvalidArgument;
    handler->addRef();
    m_handlers.push_back(handler);
    return kResultOk;
}

tresult MockIdleService::removeIdleHandler(FUnknown* handler)
{
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it == m_handlers.end())
        return kResultFalse;
    m_handlers.erase(it);
    handler->release();
    return kResultOk;
}

void MockIdleService::idle()
{
    if (m_beforeIdle)
        m_beforeIdle();
    const std::vector<FUnknown*> handlers = m_handlers;
    for (FUnknown* handler : handlers) {
        void* answer = nullptr;
        if (handler->queryInterface(IIdleHandler::iid.data(), &answer) != kResultOk)
            continue;
        static_cast<IIdleHandler*>(answer)->onIdle();
        static_cast<IIdleHandler*>(answer)->release();
    }
}
