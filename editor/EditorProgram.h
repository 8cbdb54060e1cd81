#pragma once

#include <QString>

#include <functional>

class EditorMainWindow;

// The editor's run from the single-instance check to the end of its event
// loop: main() calls it once the command line has been answered, and the
// start benchmark calls it too, so that what it times is the start a user
// gets and cannot drift from it.
namespace EditorProgram {

// The names under which a running editor is found: its lock and the
// message a later start sends it.
struct InstanceNames
{
    QString lock = QStringLiteral("Tolvex QZ Editor Mutex");
    QString message = QStringLiteral("Tolvex QZ Editor Message 64bit");
};

// Runs the editor, or asks the one already running to come forward. made,
// when given, hears of the main window once it is made, before it is shown;
// refusedByRunningEditor, when given, hears of each time a second start finds
// the running editor not listening yet, before it asks again.
// Returns the process's exit code.
int run(int argc, char **argv, const InstanceNames &names = {},
        const std::function<void(EditorMainWindow &)> &made = {},
        const std::function<void()> &refusedByRunningEditor = {});

} // namespace EditorProgram
