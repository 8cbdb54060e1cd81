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
    // How long the running editor is waited for while it holds the lock but
    // does not listen, or breaks the connection: one still starting, one
    // closing (it answers no more but keeps the lock until the settings save
    // of its closing has ended, and that save alone may wait seconds for the
    // settings' own lock) or one that ends. This is comfortably longer.
    int timeoutMs = 30000;
    // How long an editor that takes the request is given to answer it: one
    // that listens but hangs, or is stopped, is asked once and not waited
    // for any longer.
    int answerMs = 3000;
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
