#include "editor/EditorProgram.h"

#include "controls/SkinImage.h"
#include "controls/SkinResources.h"
#include "controls/ZAZStyle.h"
#include "device/api/memAPI.h"
#include "editor/CApplication.h"
#include "editor/CommandLine.h"
#include "editor/EditorMainWindow.h"
#include "editor/files/EditorPaths.h"
#include "editor/ToolkitMessages.h"
#include "editor/files/LeftoverTemporaries.h"
#include "platform/SettingsFile.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <optional>

// The icons live in a static library: nothing would pull their resource
// data into a program unless it is registered by name.
static void registerProgramIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

// The program's own icon, every size the desktop has of it: the window
// manager and the task bar show it. Read as the skin's images are, so that
// no image plug-in is loaded to tell what the files are.
QIcon programIcon()
{
    registerProgramIcons();
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList({QStringLiteral("qzeditor-*.png")}))
        icon.addPixmap(SkinImage::read(icons.filePath(file)));
    return icon;
}

} // namespace

int EditorProgram::run(int argc, char **argv, const InstanceNames &names,
                       const std::function<void(EditorMainWindow &)> &made, const RunningEditorWait &wait)
{
    // Installed first, so that not even the single-instance check writes to a console.
    ToolkitMessages::install();
    platform::SingleInstance instance(names.lock, names.message);
    using Start = platform::SingleInstance::Start;
    Start start = instance.acquire();
    if (start == Start::Second) {
        // Another editor runs: ask it to come forward and leave it at that,
        // unless it is closing and ends meanwhile.
        QCoreApplication asking(argc, argv);
        switch (instance.activateRunningInstance(wait.timeoutMs, wait.answerMs, 50, wait.refused)) {
        case platform::SingleInstance::Meeting::CameForward:
            return 0;
        case platform::SingleInstance::Meeting::NoAnswer:
            std::fputs("QZEditor: an editor is already running but did not come forward\n", stderr);
            return 0;
        case platform::SingleInstance::Meeting::Ended:
            start = Start::First;
            break;
        }
    }
    if (start == Start::Failed) {
        // The lock only keeps a second window away; without it the user
        // still gets the editor, told once why a second start may open
        // another window.
        std::fprintf(stderr, "QZEditor: cannot lock %s; a second start will not find this editor\n",
                     qPrintable(instance.failure()));
    }
    // The toolkit looks for the user's runtime folder as well as it starts,
    // and without a usable one makes one of its own in the temporary folder
    // (at the root when TMPDIR names nothing): it, and what this process
    // starts, get the folder the lock lies in.
    if (start != Start::Failed && qEnvironmentVariable("XDG_RUNTIME_DIR") != instance.folder())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(instance.folder()));
    // Whatever of a save is older than this was left by an editor that has
    // ended: only the holder of the lock saves.
    const QDateTime startedAt = QDateTime::currentDateTimeUtc();

    std::optional<CApplication> opened;
    {
        // Read before the toolkit takes its options off the command line.
        std::optional<QString> display;
        if (const std::optional<std::string> chosen = CommandLine::toolkitValue(argc, argv, "-display"))
            display = QString::fromLocal8Bit(*chosen);
        const ToolkitMessages::OpeningPlatform opening(display);
        opened.emplace(argc, argv);
    }
    CApplication &app = *opened;
    QApplication::setWindowIcon(programIcon());
    // The settings store (window, folders, ports, host) lives under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QCoreApplication::setApplicationName(QStringLiteral("QZ Editor"));
    SkinResources::install();
    // Without the lock another editor may be saving there right now: what
    // looks left over may be its save under way.
    if (start == Start::First) {
        LeftoverTemporaries::remove(userDataFolder(), startedAt);
        LeftoverTemporaries::removeBesideSettings(
            platform::SettingsFile::pathFor(QCoreApplication::organizationName(),
                                            QCoreApplication::applicationName(), QSettings::NativeFormat),
            startedAt);
    }
    instance.listen();
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &app,
                     &CApplication::activateMainWindow);

    memAPI api;
    // A style sheet from the command line (-stylesheet) is laid over the
    // skin's style. It is taken off meanwhile: its own style would go with
    // the change of style and take along the platform style that the skin's
    // style keeps for the widgets it does not draw.
    const QString styleSheet = app.styleSheet();
    if (!styleSheet.isEmpty())
        app.setStyleSheet(QString());
    QApplication::setStyle(new ZAZStyle);
    if (!styleSheet.isEmpty())
        app.setStyleSheet(styleSheet);
    int result = 0;
    {
        EditorMainWindow window(&api);
        if (made)
            made(window);
        window.show();
        CApplication::setMainWindow(&window);
        QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
        result = app.exec();
        // The editor answers no more: a start from now on waits for the lock.
        instance.stopListening();
        CApplication::setMainWindow(nullptr);
        // The settings are saved for the last time. Only once that save has
        // ended may a new start begin (it removes what a save it takes for
        // cut short left beside the settings); and as it may save the
        // settings itself from then on, this editor saves them no more.
        const bool settingsSaved = window.finishClosing();
        instance.release();
        // Told only now: a start meanwhile opens its window while the user
        // reads this.
        if (!settingsSaved)
            window.context().reportSettingsFailure();
    }
    return result != 0 ? 1 : 0;
}
