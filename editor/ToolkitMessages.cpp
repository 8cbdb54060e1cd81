#include "editor/ToolkitMessages.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace ToolkitMessages {

namespace {

std::atomic<bool> openingDisplay{false};

void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtFatalMsg)
        return;
    if (openingDisplay) {
        // Nothing of the program has started yet: there is nothing to tear
        // down, and the toolkit's half-made application object is better not
        // touched by the destructors an ordinary exit would run.
        std::fprintf(stderr, "%s\n", qPrintable(noDisplayLine()));
        std::fflush(stderr);
        std::_Exit(noDisplay);
    }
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

OpeningDisplay::OpeningDisplay()
{
    openingDisplay = true;
}

OpeningDisplay::~OpeningDisplay()
{
    openingDisplay = false;
}

QString noDisplayLine()
{
    // QT_QPA_PLATFORM may name one platform with options ("xcb:name=x") or
    // several to try in turn ("wayland;xcb"); unset, the toolkit uses X.
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    QStringList names;
    for (const QString &entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names.append(entry.section(QLatin1Char(':'), 0, 0).trimmed());
    if (names.isEmpty() || names.contains(QLatin1String("xcb")))
        return displayFrom("DISPLAY");
    if (names.contains(QLatin1String("wayland")))
        return displayFrom("WAYLAND_DISPLAY");
    return QStringLiteral("QZEditor: cannot open a display on the platform \"%1\"").arg(names.join(QLatin1Char(';')));
}

} // namespace ToolkitMessages
