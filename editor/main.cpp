#include "editor/CommandLine.h"
#include "editor/EditorProgram.h"

int main(int argc, char *argv[])
{
    // Answered before anything else: a display, the single-instance lock and
    // a running editor have nothing to do with them.
    if (const std::optional<int> answered = CommandLine::answer(argc, argv))
        return *answered;
    return EditorProgram::run(argc, argv);
}
