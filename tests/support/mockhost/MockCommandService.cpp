#include "tests/support/mockhost/MockCommandService.h"

#include "extension/host/ServiceHandlers.h"

#include <algorithm>

namespace {

MockCommandService::Command makeCommand(const char* category, const char* command)
{
    return {category ? category : "", command ? command : ""};
}

} // namespace

MockCommandService::~MockCommandService()
{
    for (FUnknown* handler : m_handlers)
        handler->release();
}

tresult MockCommandService::addCommand(const char* category, const char* command)
{
    m_commands.push_back(makeCommand(category, command));
    return kResultOk;
}

tresult MockCommandService::removeCommand(const char* category, const char* command)
{
    auto it = std::find(m_commands.begin(), m_commands.end(), makeCommand(category, command));
    if (it == m_commands.end())
        return kResultFalse;
    m_commands.erase(it);
    return kResultOk;
}

tresult MockCommandService::addActionHandler(FUnknown* handler)
{
    if (!handler)
        return kInvalidArgument;
    handler->addRef();
    m_handlers.push_back(handler);
    return kResultOk;
}

tresult MockCommandService::removeActionHandler(FUnknown* handler)
{
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it == m_handlers.end())
        return kResultFalse;
    m_handlers.erase(it);
    handler->release();
    return kResultOk;
}

tresult MockCommandService::executeCommand(const char* category, const char* command)
{
    m_executed.push_back(makeCommand(category, command));
    return kResultOk;
}

tresult MockCommandService::invoke(const char* category, const char* command, bool checkOnly)
{
    const std::vector<FUnknown*> handlers = m_handlers;
    for (FUnknown* handler : handlers) {
        void* answer = nullptr;
        if (handler->queryInterface(IActionHandler::iid.data(), &answer) != kResultOk)
            continue;
        auto* action = static_cast<IActionHandler*>(answer);
        const tresult result = action->handleAction(category, command, checkOnly);
        action->release();
        if (result == kResultOk)
            return result;
    }
    return kResultFalse;
}
