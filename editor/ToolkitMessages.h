#pragma once

#include <QString>

#include <optional>

// What the toolkit writes to a console. The editor is a desktop program: the
// toolkit's debug texts and warnings never reach the user. Its fatal
// messages do. Those a user can cause, while the toolkit loads its platform
// plug-in and opens the display, are said in one line of the editor's own
// and end the program with a status of its own instead of an abort.
namespace ToolkitMessages {

// Exit status of a start whose toolkit could not open the display or load
// its platform plug-in.
constexpr int startFailed = 1;

// Installs the editor's message handler: from here on only fatal messages
// are written.
void install();

// While an object lives, the toolkit loads its platform plug-in and opens
// the display: a fatal message then ends the program with startFailed,
// said as a failed display connection when the toolkit said that, else as
// the toolkit's own reason. commandLineDisplay is the X display the command
// line chose (-display), when it did.
class OpeningPlatform
{
public:
    explicit OpeningPlatform(const std::optional<QString> &commandLineDisplay);
    ~OpeningPlatform();
    OpeningPlatform(const OpeningPlatform &) = delete;
    OpeningPlatform &operator=(const OpeningPlatform &) = delete;
};

// The display system whose display could not be opened.
enum class DisplaySystem { X, Wayland };

// The line said when no display could be opened, naming the display the
// toolkit was to use: chosen by the command line, or else by the
// environment the editor was started with.
QString noDisplayLine(DisplaySystem system, const std::optional<QString> &commandLineDisplay);

} // namespace ToolkitMessages
