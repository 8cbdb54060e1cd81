#include "editor/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The text of --help; the manual page is made from the same file.
constexpr char helpText[] =
#include "CommandLineHelp.inc"
    ;

// The help text's first line: "Usage: ...".
std::string_view usageLine()
{
    const std::string_view help(helpText);
    return help.substr(0, help.find('\n'));
}

// How a toolkit option takes its value.
enum class Takes {
    Nothing,      // "-reverse"
    Next,         // "-session ID": the next argument, whatever it is
    NextOrJoined, // "-style NAME" or "-style=NAME"
};

struct ToolkitOption
{
    std::string_view name;
    Takes takes;
};

// The options that Qt 6 takes off the command line of every widgets program
// on Linux: its application objects read them, and the X11 platform plug-in
// reads its own (other platforms leave those alone). A session manager
// restores a program with -session, for one. Each may be spelt with two
// dashes too; only those that take NextOrJoined accept "=value".
// The X11 platform's -visual is left out and so refused: with an id the
// display lacks, Qt crashes before the editor can say why.
constexpr ToolkitOption toolkitOptions[] = {
    // Every application.
    {"-platform", Takes::Next},
    {"-platformpluginpath", Takes::Next},
    {"-platformtheme", Takes::Next},
    {"-plugin", Takes::Next},
    {"-qmljsdebugger", Takes::NextOrJoined},
    {"-qwindowgeometry", Takes::Next},
    {"-qwindowicon", Takes::Next},
    {"-qwindowtitle", Takes::Next},
    {"-reverse", Takes::Nothing},
    {"-session", Takes::Next},
    {"-testability", Takes::Nothing},
    // Widgets applications; -qdevel and -qdebug do nothing any more but are
    // still taken.
    {"-style", Takes::NextOrJoined},
    {"-stylesheet", Takes::NextOrJoined},
    {"-widgetcount", Takes::Nothing},
    {"-qdevel", Takes::Nothing},
    {"-qdebug", Takes::Nothing},
    // The X11 platform.
    {"-display", Takes::Next},
    {"-geometry", Takes::Next},
    {"-title", Takes::Next},
    {"-icon", Takes::Next},
    {"-name", Takes::Next},
    {"-nograb", Takes::Nothing},
    {"-dograb", Takes::Nothing},
};

// A toolkit option on the command line: the option, its value (empty for
// one that takes none), how many arguments it spans, and whether it was
// given last without the value it takes.
struct ToolkitArgument
{
    const ToolkitOption *option;
    std::string_view value;
    int span;
    bool valueMissing;
};

// The toolkit option at argv[index], read as the toolkit reads it ("--name"
// is "-name"); nothing when the argument is not one.
std::optional<ToolkitArgument> toolkitArgumentAt(int argc, char *argv[], int index)
{
    std::string_view argument(argv[index]);
    if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-')
        argument.remove_prefix(1);
    const std::string_view name = argument.substr(0, argument.find('='));
    for (const ToolkitOption &option : toolkitOptions) {
        if (option.name != name)
            continue;
        if (name.size() < argument.size()) {
            if (option.takes != Takes::NextOrJoined)
                return std::nullopt;
            return ToolkitArgument{&option, argument.substr(name.size() + 1), 1, false};
        }
        if (option.takes == Takes::Nothing)
            return ToolkitArgument{&option, {}, 1, false};
        if (index + 1 == argc)
            return ToolkitArgument{&option, {}, 1, true};
        return ToolkitArgument{&option, argv[index + 1], 2, false};
    }
    return std::nullopt;
}

// Refuses the command line: the reason, then the usage, on standard error.
int refuse(const std::string &reason)
{
    const std::string_view usage = usageLine();
    std::fprintf(stderr, "QZEditor: %s\n%.*s\n", reason.c_str(), int(usage.size()), usage.data());
    return CommandLine::usageError;
}

// Prints the answer to an option and closes standard output, as the program
// ends right after. A write to a full disk mostly fails only when the buffer
// is flushed or the file closed: that failure is said on standard error, and
// the exit status says that the answer did not arrive.
int print(const char *text)
{
    const bool written = std::fputs(text, stdout) != EOF;
    const int writeError = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (written && closed)
        return 0;
    std::fprintf(stderr, "QZEditor: cannot write to standard output: %s\n",
                 std::strerror(written ? errno : writeError));
    return CommandLine::outputError;
}

} // namespace

std::optional<int> CommandLine::answer(int argc, char *argv[])
{
    // Anything else is refused before an option is answered: a mistyped
    // option or a file name would otherwise open the editor (or hand over to
    // a running one) as though nothing had been given. So is a toolkit
    // option given last without the value it takes: the toolkit would drop
    // it or pass over it, and the user would not learn why it did nothing.
    const char *question = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "--version") {
            if (!question)
                question = argv[i];
            continue;
        }
        const std::optional<ToolkitArgument> toolkit = toolkitArgumentAt(argc, argv, i);
        if (!toolkit)
            return refuse("unknown argument \"" + std::string(argument) + '"');
        if (toolkit->valueMissing)
            return refuse("the option \"" + std::string(argument) + "\" needs a value");
        i += toolkit->span - 1;
    }
    if (!question)
        return std::nullopt;
    if (std::string_view(question) == "--help")
        return print(helpText);
    return print("QZ Editor " QZ_EDITOR_VERSION "\n");
}

std::optional<std::string> CommandLine::toolkitValue(int argc, char *argv[], std::string_view option)
{
    // The toolkit passes over the arguments it does not know, and so does this.
    std::optional<std::string> value;
    for (int i = 1; i < argc; ++i) {
        const std::optional<ToolkitArgument> toolkit = toolkitArgumentAt(argc, argv, i);
        if (!toolkit)
            continue;
        if (toolkit->option->name == option && !toolkit->valueMissing)
            value = std::string(toolkit->value);
        i += toolkit->span - 1;
    }
    return value;
}
