#include "editor/CommandLine.h"

#include <cstdio>
#include <cstring>
#include <string_view>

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

bool isOption(const char *argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "--version") == 0;
}

} // namespace

std::optional<int> CommandLine::answer(int argc, char *argv[])
{
    // Anything else is refused before an option is answered: a mistyped
    // option or a file name would otherwise open the editor (or hand over to
    // a running one) as though nothing had been given.
    for (int i = 1; i < argc; ++i) {
        if (!isOption(argv[i])) {
            const std::string_view usage = usageLine();
            std::fprintf(stderr, "QZEditor: unknown argument \"%s\"\n%.*s\n", argv[i], int(usage.size()),
                         usage.data());
            return usageError;
        }
    }
    if (argc < 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0)
        std::fputs(helpText, stdout);
    else
        std::fputs("QZ Editor " QZ_EDITOR_VERSION "\n", stdout);
    return 0;
}
