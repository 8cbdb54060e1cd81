#include "editor/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace {

// The text of --help; the manual page is made from the same file.
constexpr char helpText[] =
#include "CommandLineHelp.inc"
    ;

} // namespace

std::optional<int> CommandLine::answer(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(helpText, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("QZ Editor " QZ_EDITOR_VERSION "\n", stdout);
            return 0;
        }
    }
    return std::nullopt;
}
