#pragma once

#include "extension/host/ICommandService.h"
#include "tests/support/mockhost/HeldListeners.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <string>
#include <utility>
#include <vector>

// The host's command table. Records the commands the module adds and the
// commands it asks the host to execute; invoke() runs a command through the
// registered action handlers as the host's menus and keys do.
class MockCommandService : public RefCountedMock<ICommandService> {
public:
    using Command = std::pair<std::string, std::string>;

    // The first handler's answer, or kResultFalse when none takes the command.
    tresult invoke(const char* category, const char* command, bool checkOnly);

    const std::vector<Command>& commands() const { return m_commands; }
    const std::vector<Command>& executed() const { return m_executed; }
    const std::vector<FUnknown*>& handlers() const { return m_handlers.all(); }

    tresult QZ_HOSTCALL addCommand(const char* category, const char* command) override;
    tresult QZ_HOSTCALL removeCommand(const char* category, const char* command) override;
    tresult QZ_HOSTCALL addActionHandler(FUnknown* handler) override;
    tresult QZ_HOSTCALL removeActionHandler(FUnknown* handler) override;
    tresult QZ_HOSTCALL executeCommand(const char* category, const char* command) override;

private:
    std::vector<Command> m_commands;
    std::vector<Command> m_executed;
    HeldListeners m_handlers;
};
