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

// How a start that finds another editor running meets it.
struct RunningEditorWait
{
    // How long the running editor is asked to come forward, and waited for
    // when it is starting or closing. A closing editor answers no more but
    // keeps the lock until its settings are saved, and that save alone may
    // wait seconds for the settings' own lock: this is comfortably longer.
    int timeoutMs = 30000;
    // Hears of each time the running editor is found not listening, before
    // it is asked again.
    std::function<void()> refused;
};

// Runs the editor, or asks the one already running to come forward; when
// that one ends instead, runs the editor after it. made, when given, hears
// of the main window once it is made, before it is shown. Returns the
// process's exit code.
int run(int argc, char **argv, const InstanceNames &names = {},
        const std::function<void(EditorMainWindow &)> &made = {}, const RunningEditorWait &wait = {});

} // namespace EditorProgram
