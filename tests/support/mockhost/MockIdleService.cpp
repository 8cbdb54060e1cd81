/*
 * Runs the registered idle handlers when a test asks for a round.
 */
#include "tests/support/mockhost/MockIdleService.h"

#include "extension/host/ServiceHandlers.h"

tresult MockIdleService::addIdleHandler(FUnknown* handler)
{
    return m_handlers.add(handler);
}

tresult MockIdleService::removeIdleHandler(FUnknown* handler)
{
    return m_handlers.remove(handler);
}

void MockIdleService::idle()
{
    // The hook comes first, so a handler it registers is already called in this round.
    if (m_beforeIdle)
        m_beforeIdle();
    m_handlers.forEach<IIdleHandler>([](IIdleHandler* handler) { handler->onIdle(); });
}
