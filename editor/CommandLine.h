#pragma once

#include <optional>
#include <string>
#include <string_view>

// The editor's command line: --help or --version, the toolkit's own options
// with their values (passed on to the toolkit untouched), or nothing at all.
// It is answered before the toolkit starts, so that it works without a
// display.
class CommandLine
{
public:
    // Exit status of a command line that is not understood.
    static constexpr int usageError = 2;
    // Exit status of an answer that could not be written to standard output.
    static constexpr int outputError = 1;

    // The exit status when the command line was answered (an option printed,
    // or an argument refused with the usage on standard error); nothing when
    // the editor is to start. Standard output is closed once an option is
    // printed.
    static std::optional<int> answer(int argc, char *argv[]);

    // The value the command line gives the toolkit's option (named with one
    // dash: "-display"), read as the toolkit reads it: the last one given
    // counts. Nothing when the option is not given.
    static std::optional<std::string> toolkitValue(int argc, char *argv[], std::string_view option);
};
