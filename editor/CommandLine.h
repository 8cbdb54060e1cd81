#pragma once

#include <optional>

// The options that print and end the program (--help, --version). They are
// answered before the toolkit starts, so they work without a display.
class CommandLine
{
public:
    // The exit status when an option was answered; nothing when the editor
    // is to start (other arguments are left to the toolkit).
    static std::optional<int> answer(int argc, char *argv[]);
};
