#pragma once

#include <optional>

// The editor's command line: --help or --version, or nothing at all. It is
// answered before the toolkit starts, so that it works without a display.
class CommandLine
{
public:
    // Exit status of a command line that is not understood.
    static constexpr int usageError = 2;

    // The exit status when the command line was answered (an option printed,
    // or an argument refused with the usage on standard error); nothing when
    // the editor is to start.
    static std::optional<int> answer(int argc, char *argv[]);
};
