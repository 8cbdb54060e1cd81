/*
 * Keeps separate lists of commands added and commands executed, and forwards a test's invoke() to
 * the registered handlers until one accepts. executeCommand() only records and reaches no handler.
 */
#include "tests/support/mockhost/MockCommandService.h"

#include "extension/host/ServiceHandlers.h"

#include <algorithm>

namespace {

// Null turns into an empty string, since std::string must not be built from a null pointer; null
// and "" therefore compare equal.
MockCommandService::Command makeCommand(const char* category, const char* command)
{
    return {category ? category : "", command ? command : ""};
}

} // namespace

tresult MockCommandService::addCommand(const char* category, const char* command)
{
    m_commands.push_back(makeCommand(category, command));
    return kResultOk;
}

tresult MockCommandService::removeCommand(const char* category, const char* command)
{
    // Erases one match only: a command added twice and removed once is still listed once.
    auto it = std::find(m_commands.begin(), m_commands.end(), makeCommand(category, command));
    if (it == m_commands.end())
        return kResultFalse;
    m_commands.erase(it);
    return kResultOk;
}

tresult MockCommandService::addActionHandler(FUnknown* handler)
{
    return m_handlers.add(handler);
}

tresult MockCommandService::removeActionHandler(FUnknown* handler)
{
    return m_handlers.remove(handler);
}

tresult MockCommandService::executeCommand(const char* category, const char* command)
{
    m_executed.push_back(makeCommand(category, command));
    return kResultOk;
}

tresult MockCommandService::invoke(const char* category, const char* command, bool checkOnly)
{
    const bool taken = m_handlers.untilOne<IActionHandler>([&](IActionHandler* action) {
        // An answer other than kResultOk passes the command on to the next handler.
        return action->handleAction(category, command, checkOnly) == kResultOk;
    });
    return taken ? kResultOk : kResultFalse;
}
