#pragma once

#include <QString>

// What the toolkit writes to a console. The editor is a desktop program: the
// toolkit's debug texts and warnings never reach the user. Its fatal
// messages do, and the one a user can cause, that no display could be opened,
// is said in one line of the editor's own and ends the program with a status
// of its own instead of an abort.
namespace ToolkitMessages {

// Exit status of a start that found no display to open.
constexpr int noDisplay = 1;

// Installs the editor's message handler: from here on only fatal messages
// are written.
void install();

// While an object lives, the toolkit is opening the display: a fatal message
// then means that it could not, and ends the program with noDisplay.
class OpeningDisplay
{
public:
    OpeningDisplay();
    ~OpeningDisplay();
    OpeningDisplay(const OpeningDisplay &) = delete;
    OpeningDisplay &operator=(const OpeningDisplay &) = delete;
};

// The line said when no display could be opened, naming the display the
// toolkit was to use from the environment it was started with.
QString noDisplayLine();

} // namespace ToolkitMessages
