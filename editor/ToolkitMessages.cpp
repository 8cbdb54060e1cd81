#include "editor/ToolkitMessages.h"

#include <QByteArray>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace ToolkitMessages {

namespace {

// What the toolkit said while it opened its platform: see OpeningPlatform.
struct Opening
{
    bool active = false;
    std::optional<QString> commandLineDisplay;
    // The display system whose plug-in said it could not connect.
    std::optional<DisplaySystem> failedDisplay;
    // What the toolkit said of its platform plug-ins.
    QStringList pluginMessages;
};

std::mutex openingMutex;
Opening opening;

// The platform plug-ins say so when they cannot connect to their display
// (Qt 6.4: "could not connect to display :1" from the X11 plug-in, "Failed to
// create wl_display (No such file or directory)" from the Wayland one).
// Anything else that stops the start has a reason of its own: a plug-in the
// toolkit cannot find or load, a device the platform needs.
void hear(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("could not connect to display")))
        opening.failedDisplay = DisplaySystem::X;
    else if (text.startsWith(QLatin1String("Failed to create wl_display")))
        opening.failedDisplay = DisplaySystem::Wayland;
    else if (type != QtDebugMsg && qstrcmp(context.category, "qt.qpa.plugin") == 0)
        opening.pluginMessages.append(text);
}

// The one line said when the toolkit's start ends in its fatal message.
QString startFailureLine(const QString &fatal)
{
    if (opening.failedDisplay)
        return noDisplayLine(*opening.failedDisplay, opening.commandLineDisplay);
    // The toolkit's own words: which plug-in it could not find or load, then
    // the fatal message, whose lines (the plug-ins there are, after a blank
    // one) become sentences of the same line.
    QStringList sentences;
    for (const QString &said : opening.pluginMessages + fatal.split(QLatin1Char('\n'))) {
        QString sentence = said.simplified();
        if (sentence.isEmpty())
            continue;
        if (!QStringLiteral(".!?").contains(sentence.back()))
            sentence += QLatin1Char('.');
        sentences.append(sentence);
    }
    return QStringLiteral("QZEditor: ") + sentences.join(QLatin1Char(' '));
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        const std::lock_guard<std::mutex> lock(openingMutex);
        if (opening.active) {
            if (type != QtFatalMsg) {
                hear(type, context, text);
                return;
            }
            // Nothing of the program has started yet: there is nothing to
            // tear down, and the toolkit's half-made application object is
            // better not touched by the destructors an ordinary exit would run.
            std::fprintf(stderr, "%s\n", qPrintable(startFailureLine(text)));
            std::fflush(stderr);
            std::_Exit(startFailed);
        }
    }
    if (type != QtFatalMsg)
        return;
    // Any other fatal message is a fault of the program; the toolkit aborts
    // after it.
    std::fprintf(stderr, "QZEditor: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// The display named by an environment variable, or the variable's absence.
QString displayFrom(const char *variable)
{
    const QString display = qEnvironmentVariable(variable);
    if (display.isEmpty())
        return QStringLiteral("QZEditor: cannot open a display: no %1 set").arg(QLatin1String(variable));
    return QStringLiteral("QZEditor: cannot open the display \"%1\" (%2)").arg(display, QLatin1String(variable));
}

} // namespace

void install()
{
    qInstallMessageHandler(messageHandler);
}

OpeningPlatform::OpeningPlatform(const std::optional<QString> &commandLineDisplay)
{
    const std::lock_guard<std::mutex> lock(openingMutex);
    opening = Opening{true, commandLineDisplay, std::nullopt, {}};
}

OpeningPlatform::~OpeningPlatform()
{
    const std::lock_guard<std::mutex> lock(openingMutex);
    opening = Opening{};
}

QString noDisplayLine(DisplaySystem system, const std::optional<QString> &commandLineDisplay)
{
    // The X11 plug-in takes -display over DISPLAY (an empty one leaves it to
    // DISPLAY); the Wayland plug-in knows only its variable.
    if (system == DisplaySystem::X && commandLineDisplay && !commandLineDisplay->isEmpty())
        return QStringLiteral("QZEditor: cannot open the display \"%1\" (-display)").arg(*commandLineDisplay);
    return displayFrom(system == DisplaySystem::X ? "DISPLAY" : "WAYLAND_DISPLAY");
}

} // namespace ToolkitMessages
