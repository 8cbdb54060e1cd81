// The real editor program started as a user starts it: with a bad command
// line or the toolkit's own options, without a display or a platform
// plug-in, answering an option onto a full disk, with a lock that cannot be
// made, without a runtime folder, as the second of two starts that come
// together, while the running editor closes, and while it does not answer.
// Each start's exit status and what it says on standard error.
#include "editor/EditorProgram.h"
#include "platform/SettingsFile.h"
#include "platform/SingleInstance.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include <signal.h>

namespace {

const QString lockName = QStringLiteral("Tolvex QZ Editor Mutex");
const QString messageName = QStringLiteral("Tolvex QZ Editor Message 64bit");
const QString usage = QStringLiteral("Usage: QZEditor [--help | --version] [Qt options]\n");
const std::string notComingForward = "QZEditor: an editor is already running but did not come forward\n";
// How long a start waits for the running editor: as users get it, and short
// for a test that lets it run out.
const int usualWaitMs = EditorProgram::RunningEditorWait().timeoutMs;
const int shortWaitMs = 500;
// How long a running editor that takes the request is given to answer.
const int usualAnswerMs = EditorProgram::RunningEditorWait().answerMs;

// The editor as its own process, in folders of this start's own: the
// runtime folder with the lock, the settings and the user data.
class EditorStart
{
public:
    EditorStart()
    {
        // The toolkit takes a runtime folder only when it is the user's alone.
        QFile::setPermissions(folder("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", folder("runtime"));
        environment.insert("XDG_CONFIG_HOME", folder("config"));
        environment.insert("XDG_DATA_HOME", folder("data"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QZ_MIDI_DRIVER", "virtual");
    }

    ~EditorStart()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // A folder under this start's temporary folder, made when missing.
    QString folder(const QString &name) const
    {
        const QString path = QDir(root.path()).absoluteFilePath(name);
        QDir().mkpath(path);
        return path;
    }

    // The folder the editor makes for the user's banks as its window is made.
    QString userDataFolder() const { return folder("data") + QStringLiteral("/Tolvex/QZ Editor 64bit"); }

    void start(const QStringList &arguments)
    {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QZ_EDITOR_PATH), arguments);
    }

    // The editor's start that makes the file refused each time it finds the
    // running editor not listening, waits for it at most waitMs, and gives
    // it answerMs to answer a request it took.
    void startMarkingRefusals(const QString &refused, int waitMs, int answerMs = usualAnswerMs)
    {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QZ_START_MARKING_REFUSALS_PATH),
                      {refused, QString::number(waitMs), QString::number(answerMs)});
    }

    // The runtime, settings and data folders of another start: the same user's.
    void sharesFoldersWith(const EditorStart &other)
    {
        for (const char *folder : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            environment.insert(folder, other.environment.value(folder));
    }

    // The exit status of a start that ends by itself; -1 for one that is
    // still running after the time-out or did not end normally.
    int exitStatus(int timeoutMs = 20000)
    {
        // The event loop turns meanwhile: a running editor in this process may have to answer.
        if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // As text a failing comparison shows readably.
    std::string standardError() { return process.readAllStandardError().toStdString(); }
    std::string standardOutput() { return process.readAllStandardOutput().toStdString(); }

    QTemporaryDir root;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess process;
};

// A later start of the same user while the editor runs: it is brought to
// that editor's window and ends at once, saying nothing.
void expectALaterStartComesForward(const EditorStart &running)
{
    EditorStart later;
    later.sharesFoldersWith(running);
    later.start({});
    EXPECT_EQ(later.exitStatus(), 0);
    EXPECT_EQ(later.standardError(), "");
}

struct EndingStart
{
    const char *name;
    QStringList arguments;
    std::function<void(EditorStart &)> prepare;
    int exitStatus;
    QString standardError;
};

void withoutDisplay(EditorStart &start)
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        start.environment.remove(variable);
}

// The toolkit's reason ends in the list of the platform plug-ins it has,
// which depends on the machine: an expected text that ends here is followed
// by that list, in the same line.
const QString pluginList = QStringLiteral("Available platform plugins are: ");

// What the toolkit says when it has no platform plug-in of that name.
QString missingPlugin(const QString &name)
{
    return QStringLiteral("QZEditor: Could not find the Qt platform plugin \"%1\" in \"\". This application failed to "
                          "start because no Qt platform plugin could be initialized. Reinstalling the application "
                          "may fix this problem. ")
               .arg(name)
           + pluginList;
}

void expectStandardError(const std::string &actual, const QString &expected)
{
    const std::string text = expected.toStdString();
    if (!expected.endsWith(pluginList)) {
        EXPECT_EQ(actual, text);
        return;
    }
    const bool oneLine = actual.find('\n') == actual.size() - 1;
    EXPECT_TRUE(actual.rfind(text, 0) == 0 && oneLine && actual.size() > text.size() + 2
                && actual.compare(actual.size() - 2, 2, ".\n") == 0)
        << actual;
}

// Standard output on a disk that is full.
void toFullDisk(EditorStart &start)
{
    withoutDisplay(start);
    start.process.setStandardOutputFile(QStringLiteral("/dev/full"));
}

// The toolkit's X11 platform, on a display nobody serves.
void onXDisplayNobodyServes(EditorStart &start)
{
    withoutDisplay(start);
    start.environment.insert("QT_QPA_PLATFORM", "xcb");
    start.environment.insert("DISPLAY", ":4093");
}

// The toolkit's platform plug-in of that name, looked for only where it
// looks by itself.
void onPlatform(EditorStart &start, const QString &name)
{
    start.environment.insert("QT_QPA_PLATFORM", name);
    start.environment.remove("QT_QPA_PLATFORM_PLUGIN_PATH");
}

} // namespace

TEST(ProgramStartTest, AStartThatCannotOpenTheEditorSaysWhyInItsOwnWordsAndFails)
{
    const QString unknown = QStringLiteral("QZEditor: unknown argument \"%1\"\n") + usage;
    const QString fullDisk = QStringLiteral("QZEditor: cannot write to standard output: No space left on device\n");
    const EndingStart cases[] = {
        {"no display", {}, withoutDisplay, 1, "QZEditor: cannot open a display: no DISPLAY set\n"},
        {"an X display nobody serves", {}, onXDisplayNobodyServes, 1,
         "QZEditor: cannot open the display \":4093\" (DISPLAY)\n"},
        // The toolkit's options reach it: the line names what they chose.
        {"the X display the command line names", {"-display", ":4094"}, onXDisplayNobodyServes, 1,
         "QZEditor: cannot open the display \":4094\" (-display)\n"},
        {"a platform chosen on the command line over the environment's",
         {"--platform", "xcb", "--display", ":4094"},
         [](EditorStart &start) { onPlatform(start, "offscreen"); },
         1,
         "QZEditor: cannot open the display \":4094\" (-display)\n"},
        // Not a display the toolkit could not connect to: its own reason.
        {"a platform plug-in that does not exist",
         {},
         [](EditorStart &start) { onPlatform(start, "nowhere"); },
         1,
         missingPlugin("nowhere")},
        {"a missing platform plug-in named on the command line",
         {"-platform", "nowhere"},
         [](EditorStart &start) { onPlatform(start, "offscreen"); },
         1,
         missingPlugin("nowhere")},
        // Where the toolkit has its Wayland plug-in, a display that is not
        // there; elsewhere, as on the machines this is built on, a plug-in
        // that is missing.
        {"the Wayland platform",
         {},
         [](EditorStart &start) {
             withoutDisplay(start);
             onPlatform(start, "wayland");
             start.environment.insert("WAYLAND_DISPLAY", "wayland-0");
         },
         1,
         QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                           + QStringLiteral("/platforms/libqwayland-generic.so"))
             ? QStringLiteral("QZEditor: cannot open the display \"wayland-0\" (WAYLAND_DISPLAY)\n")
             : missingPlugin("wayland")},
        // A bad command line is refused before a display is needed.
        {"an unknown option", {"--bogus"}, withoutDisplay, 2, unknown.arg("--bogus")},
        {"a short option", {"-h"}, withoutDisplay, 2, unknown.arg("-h")},
        {"a file name", {"bank.xml"}, withoutDisplay, 2, unknown.arg("bank.xml")},
        {"an empty argument", {""}, withoutDisplay, 2, unknown.arg("")},
        {"an option after a good one", {"--help", "--versio"}, withoutDisplay, 2, unknown.arg("--versio")},
        {"a toolkit option's value and then a file name",
         {"-session", "1234_5678", "bank.xml"},
         withoutDisplay,
         2,
         unknown.arg("bank.xml")},
        {"a value joined to a toolkit option that takes it apart",
         {"-platform=offscreen"},
         withoutDisplay,
         2,
         unknown.arg("-platform=offscreen")},
        {"an X option the toolkit does not take", {"-sync"}, withoutDisplay, 2, unknown.arg("-sync")},
        // The toolkit takes it, but crashes on an id the display lacks.
        {"the X visual", {"-visual", "0x7fffffff"}, withoutDisplay, 2, unknown.arg("-visual")},
        {"a toolkit option given last without its value",
         {"-reverse", "--style"},
         withoutDisplay,
         2,
         QStringLiteral("QZEditor: the option \"--style\" needs a value\n") + usage},
        // An answer that does not arrive is not taken for one given.
        {"--help on a full disk", {"--help"}, toFullDisk, 1, fullDisk},
        {"--version on a full disk", {"--version"}, toFullDisk, 1, fullDisk},
    };
    for (const EndingStart &c : cases) {
        SCOPED_TRACE(c.name);
        EditorStart start;
        if (c.prepare)
            c.prepare(start);
        start.start(c.arguments);
        EXPECT_EQ(start.exitStatus(), c.exitStatus);
        expectStandardError(start.standardError(), c.standardError);
        EXPECT_EQ(start.standardOutput(), "");
        // Nothing of the editor began: no window, no user data.
        EXPECT_FALSE(QFileInfo::exists(start.userDataFolder()));
    }
}

TEST(ProgramStartTest, TheToolkitsOwnOptionsArePassedOnToItAndTheEditorStarts)
{
    struct StartingCommandLine
    {
        const char *name;
        QStringList arguments;
        std::function<void(EditorStart &)> prepare = {};
    };
    // On the offscreen platform, which the first one chooses itself.
    const StartingCommandLine cases[] = {
        {"the platform", {"-platform", "offscreen"}, withoutDisplay},
        {"a session manager's restart", {"-session", "1234_5678"}},
        // A style sheet is laid over the skin's style.
        {"two dashes and joined values", {"--session", "1234_5678", "--style=fusion", "-stylesheet=none.qss"}},
        {"options that take no value", {"-reverse", "-widgetcount", "--nograb"}},
        {"the X11 platform's options on another platform",
         {"-display", ":4093", "-geometry", "640x480", "-name", "qz"}},
        {"a value that looks like an option", {"-style", "--help"}},
    };
    for (const StartingCommandLine &c : cases) {
        SCOPED_TRACE(c.name);
        EditorStart start;
        if (c.prepare)
            c.prepare(start);
        start.start(c.arguments);
        // The editor goes on to make its window, which makes the user's data
        // folder, and answers a second start from its event loop.
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(start.userDataFolder()); }, 20000));
        EditorStart second;
        second.environment.insert("XDG_RUNTIME_DIR", start.folder("runtime"));
        second.start({});
        EXPECT_EQ(second.exitStatus(), 0);
        EXPECT_EQ(second.standardError(), "");
        EXPECT_EQ(start.process.state(), QProcess::Running);
        start.process.kill();
        start.process.waitForFinished(5000);
        EXPECT_EQ(start.standardError(), "");
    }

    // --help among them is still answered, without a display.
    EditorStart asking;
    withoutDisplay(asking);
    asking.start({"-session", "1234_5678", "--help"});
    EXPECT_EQ(asking.exitStatus(), 0);
    EXPECT_EQ(asking.standardOutput().rfind(usage.toStdString(), 0), 0u);
    EXPECT_EQ(asking.standardError(), "");
}

TEST(ProgramStartTest, ALockThatCannotBeMadeStartsTheEditorUnguardedAndSaysSoOnce)
{
    struct UnusableLock
    {
        const char *name;
        // Makes the lock impossible and answers the lock's path.
        std::function<QString(EditorStart &)> prepare;
        QString reason;
    };
    const UnusableLock cases[] = {
        {"a folder at the lock's path",
         [](EditorStart &start) {
             const QString lock = start.folder("runtime") + QLatin1Char('/') + lockName + QStringLiteral(".lock");
             QDir().mkpath(lock);
             return lock;
         },
         QStringLiteral("Is a directory")},
        {"neither the runtime folder nor the cache folder can hold it",
         [](EditorStart &start) {
             // Plain files where both folders should be.
             const QString file = start.folder("files") + QStringLiteral("/not-a-folder");
             QFile made(file);
             made.open(QIODevice::WriteOnly);
             start.environment.insert("XDG_RUNTIME_DIR", file);
             start.environment.insert("XDG_CACHE_HOME", file);
             return file + QStringLiteral("/Tolvex/") + lockName + QStringLiteral(".lock");
         },
         QStringLiteral("Not a directory")},
    };
    for (const UnusableLock &c : cases) {
        SCOPED_TRACE(c.name);
        EditorStart start;
        const QString lock = c.prepare(start);
        // Another editor's saves under way, begun a moment before this start:
        // without the lock nothing tells them from what a save cut short left.
        const QString settingsFolder = start.folder("config/Tolvex");
        const QString dataFolder = start.folder("data/Tolvex/QZ Editor 64bit");
        const QStringList underWay = {
            settingsFolder + QStringLiteral("/QZ Editor.conf.lock"),
            settingsFolder + QStringLiteral("/QZ Editor.conf.aB3xY9.tmp"),
            dataFolder + QStringLiteral("/UserBank{1b4e28ba-2fa1-11d2-883f-0016d3cca427}.xml.qWeRtY.tmp"),
            dataFolder + QStringLiteral("/VSTiDatabase.xml.1a2B3c.tmp"),
        };
        const QDateTime aMomentAgo = QDateTime::currentDateTimeUtc().addSecs(-2);
        for (const QString &path : underWay) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            ASSERT_TRUE(file.setFileTime(aMomentAgo, QFileDevice::FileModificationTime));
        }
        // A bank file the window cannot read: it moves the file aside as it
        // is made, after whatever the start removes.
        const QString unreadableBank = dataFolder + QStringLiteral("/UserBankUnreadable.xml");
        QFile(unreadableBank).open(QIODevice::WriteOnly);

        start.start({});
        // The editor goes on to make its window.
        EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(unreadableBank); }, 20000));
        EXPECT_EQ(start.process.state(), QProcess::Running);
        start.process.kill();
        start.process.waitForFinished(5000);
        EXPECT_EQ(start.standardError(),
                  QStringLiteral("QZEditor: cannot lock \"%1\": %2; a second start will not find this editor\n")
                      .arg(lock, c.reason)
                      .toStdString());
        for (const QString &path : underWay)
            EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    }
}

// Without a runtime folder the starts of a user meet in a folder of the
// user's own, whatever their temporary and current folders: the second
// brings the running editor forward and ends. Neither they nor the toolkit
// put anything in those folders.
TEST(ProgramStartTest, StartsWithoutARuntimeFolderMeetInTheUsersCacheFolder)
{
    // As one text, which a failing comparison shows readably.
    const auto contents = [](const QString &folder) {
        return QDir(folder)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
            .join(u'|')
            .toStdString();
    };
    EditorStart running;
    const QString home = running.folder("home");
    running.environment.remove("XDG_RUNTIME_DIR");
    running.environment.remove("XDG_CACHE_HOME");
    running.environment.insert("HOME", home);
    running.environment.insert("TMPDIR", running.folder("tmp"));
    running.process.setWorkingDirectory(running.folder("here"));
    running.start({});
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(running.userDataFolder()); }, 20000))
        << running.standardError();

    const struct
    {
        const char *name;
        bool temporaryFolderExists;
    } cases[] = {
        {"a temporary folder that does not exist", false},
        {"a temporary folder of its own", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorStart second;
        second.environment = running.environment;
        second.environment.insert("TMPDIR", c.temporaryFolderExists ? second.folder("tmp")
                                                                     : second.folder("files") + QStringLiteral("/missing"));
        second.process.setWorkingDirectory(second.folder("there"));
        second.start({});
        EXPECT_EQ(second.exitStatus(), 0);
        EXPECT_EQ(second.standardError(), "");
        EXPECT_EQ(contents(second.folder("there")), "");
        EXPECT_EQ(contents(second.folder("tmp")), "");
    }
    EXPECT_EQ(running.process.state(), QProcess::Running);
    const QString folder = home + QStringLiteral("/.cache/Tolvex");
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + lockName + QStringLiteral(".lock")));
    EXPECT_EQ(QFileInfo(folder).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                                   | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(contents(running.folder("here")), "");
    EXPECT_EQ(contents(running.folder("tmp")), "");
    running.process.kill();
    running.process.waitForFinished(5000);
    EXPECT_EQ(running.standardError(), "");
}

// Saves of the settings cut short by an earlier run left their new files
// and the lock beside the settings file: the start removes those, and
// nothing else there.
TEST(ProgramStartTest, AStartRemovesWhatSettingsSavesCutShortLeft)
{
    EditorStart start;
    const QDir settingsFolder(start.folder("config/Tolvex"));
    const QStringList leftovers = {
        QStringLiteral("QZ Editor.conf.aB3xY9.tmp"),
        QStringLiteral("QZ Editor.conf.lock"),
    };
    const QStringList kept = {
        QStringLiteral("QZ Editor.conf"),
        QStringLiteral("QZ Editor.conf.aB3xY9"),
        QStringLiteral("Other.conf.aB3xY9.tmp"),
        QStringLiteral("notes.txt"),
    };
    const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QString &name : leftovers + kept) {
        QFile file(settingsFolder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name == kept.first() ? "[General]\nWindowX=10\n" : "x");
        file.flush();
        // A lock as old as this is one its holder no longer keeps.
        ASSERT_TRUE(file.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
    }
    // The folder a save makes its new text in, with that text and a link
    // that the removal must not follow.
    const QString scratch = settingsFolder.filePath(QStringLiteral("QZ Editor.conf.Sc4tch.tmp"));
    ASSERT_TRUE(QDir().mkdir(scratch));
    {
        QFile checked(scratch + QStringLiteral("/checked"));
        ASSERT_TRUE(checked.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(settingsFolder.filePath(QStringLiteral("notes.txt")), scratch + QStringLiteral("/notes.txt")));

    start.start({});
    // The files are seen to before the window is made, which makes the user's data folder.
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(start.userDataFolder()); }, 20000));
    start.process.kill();
    start.process.waitForFinished(5000);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(settingsFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
}

TEST(ProgramStartTest, ASecondStartWaitsForTheRunningEditorThatListensLate)
{
    // This process is the running editor: it holds the lock but listens only
    // once the second start has found it not listening. The second start is
    // the editor's own, which marks each refusal in a file.
    EditorStart second;
    qputenv("XDG_RUNTIME_DIR", second.folder("runtime").toUtf8());
    platform::SingleInstance running(lockName, messageName);
    ASSERT_EQ(running.acquire(), platform::SingleInstance::Start::First);
    int requests = 0;
    QObject::connect(&running, &platform::SingleInstance::activationRequested, [&] { ++requests; });

    const QString refused = second.folder("marks") + QStringLiteral("/refused");
    second.startMarkingRefusals(refused, usualWaitMs);
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(refused); }, 20000));
    EXPECT_EQ(second.process.state(), QProcess::Running);
    ASSERT_TRUE(running.listen());

    EXPECT_EQ(second.exitStatus(), 0);
    EXPECT_EQ(second.standardError(), "");
    EXPECT_TRUE(waitFor([&] { return requests == 1; }, 2000));
    EXPECT_FALSE(QFileInfo::exists(second.userDataFolder()));

    // Nobody listening at all: the second start gives up after its time and says so.
    running.release();
    ASSERT_EQ(running.acquire(), platform::SingleInstance::Start::First);
    EditorStart unanswered;
    unanswered.environment.insert("XDG_RUNTIME_DIR", second.folder("runtime"));
    unanswered.startMarkingRefusals(unanswered.folder("marks") + QStringLiteral("/refused"), shortWaitMs);
    EXPECT_EQ(unanswered.exitStatus(), 0);
    EXPECT_EQ(unanswered.standardError(), notComingForward);
    EXPECT_EQ(requests, 1);
    running.release();
    qunsetenv("XDG_RUNTIME_DIR");
}

// The editor saves its settings as its window goes (the window's place among
// them). A start that comes while that save is under way finds the closing
// editor answering no more but still holding the lock: it removes none of
// the save's files and waits for the editor to end, then becomes the running
// editor itself. One that waits less long than the save takes ends as it
// does when nobody answers. Either way the save ends with the new settings
// in place.
TEST(ProgramStartTest, AStartDuringTheClosingSettingsSaveLeavesTheSaveAlone)
{
    using Step = platform::SettingsFile::SaveStep;
    const struct
    {
        const char *name;
        Step step;
        // How long the second start waits for the closing editor.
        int waitMs;
    } cases[] = {
        {"a new file made", Step::Staged, usualWaitMs},
        {"the new file written", Step::Written, usualWaitMs},
        {"the new file renamed to be read back", Step::Checked, usualWaitMs},
        {"the new file read back and synced", Step::Synced, usualWaitMs},
        {"the new file in the old one's place", Step::Replaced, usualWaitMs},
        {"a save held past the second start's wait", Step::Written, shortWaitMs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorStart closing;
        const QDir marks(closing.folder("marks"));
        const QDir settingsFolder(closing.folder("config/Tolvex"));
        // As one text, which a failing comparison shows readably.
        const auto besideTheSettings = [&] {
            return settingsFolder.entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u'|').toStdString();
        };
        closing.process.setProcessEnvironment(closing.environment);
        closing.process.start(QStringLiteral(QZ_START_HOLDING_CLOSING_SAVE_PATH),
                              {marks.path(), QString::number(int(c.step))});
        ASSERT_TRUE(waitFor([&] { return marks.exists(QStringLiteral("held")); }, 20000))
            << closing.standardError();
        const std::string held = besideTheSettings();
        EXPECT_NE(held.find("QZ Editor.conf.lock"), std::string::npos) << held;

        EditorStart second;
        second.sharesFoldersWith(closing);
        const QString refused = second.folder("marks") + QStringLiteral("/refused");
        second.startMarkingRefusals(refused, c.waitMs);
        // The closing editor no longer listens: the start finds it so and
        // waits for the lock.
        waitFor([&] { return QFileInfo::exists(refused) || second.process.state() == QProcess::NotRunning; }, 20000);
        EXPECT_TRUE(QFileInfo::exists(refused));
        const bool outwaited = c.waitMs < usualWaitMs;
        if (outwaited) {
            EXPECT_EQ(second.exitStatus(), 0);
            EXPECT_EQ(second.standardError(), notComingForward);
        }
        EXPECT_EQ(besideTheSettings(), held);

        QFile(marks.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
        EXPECT_EQ(closing.exitStatus(), 0);
        EXPECT_EQ(closing.standardError(), "");
        if (!outwaited) {
            // The waiting start is now the running editor: it listens, and
            // from its event loop, once its window is up, it brings the window
            // forward for a later start.
            const QString socket = closing.folder("runtime") + QLatin1Char('/') + messageName;
            EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(socket); }, 20000));
            expectALaterStartComesForward(closing);
            EXPECT_EQ(second.process.state(), QProcess::Running);
            second.process.kill();
            second.process.waitForFinished(5000);
            EXPECT_EQ(second.standardError(), "");
        }
        EXPECT_EQ(besideTheSettings(), "QZ Editor.conf");
        const QSettings saved(settingsFolder.filePath(QStringLiteral("QZ Editor.conf")), QSettings::NativeFormat);
        EXPECT_TRUE(saved.contains(QStringLiteral("WindowX")));
        EXPECT_TRUE(saved.contains(QStringLiteral("WindowY")));
    }
}

// The closing editor's settings save fails while another program holds the
// settings' lock. The editor gives up its own lock once that last save has
// ended, and only then says so: a start meanwhile becomes the running editor.
// What the message says stays true: the closing editor writes nothing more,
// even once the other program has let the settings' lock go.
TEST(ProgramStartTest, AStartDuringAFailedClosingSaveBecomesTheRunningEditor)
{
    EditorStart closing;
    const QDir marks(closing.folder("marks"));
    const QString settingsFile = closing.folder("config/Tolvex") + QStringLiteral("/QZ Editor.conf");
    {
        QFile last(settingsFile);
        ASSERT_TRUE(last.open(QIODevice::WriteOnly));
        last.write("[General]\nWindowX=40\nWindowY=30\n");
    }
    closing.process.setProcessEnvironment(closing.environment);
    closing.process.start(QStringLiteral(QZ_START_HOLDING_CLOSING_SAVE_PATH), {marks.path(), "message"});
    // Taken once the editor has started: a start removes a lock from before it.
    ASSERT_TRUE(waitFor([&] { return marks.exists(QStringLiteral("up")); }, 20000)) << closing.standardError();
    QLockFile otherProgram(platform::SettingsFile::lockPathFor(settingsFile));
    ASSERT_TRUE(otherProgram.tryLock(0));
    QFile(marks.filePath(QStringLiteral("close"))).open(QIODevice::WriteOnly);

    // The save waits for the settings' lock, fails and is told.
    ASSERT_TRUE(waitFor([&] { return marks.exists(QStringLiteral("held")); }, 20000)) << closing.standardError();
    QFile held(marks.filePath(QStringLiteral("held")));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(held.readAll()),
              QStringLiteral("Settings : %1 cannot be written. The window's place and the choices of this run are "
                             "not kept; the file keeps those of its last save.")
                  .arg(settingsFile));
    otherProgram.unlock();

    // While the message is shown, a start becomes the running editor: it
    // listens, and once its window is up it brings it forward for a later start.
    EditorStart second;
    second.sharesFoldersWith(closing);
    second.start({});
    const QString socket = closing.folder("runtime") + QLatin1Char('/') + messageName;
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(socket); }, 20000));
    expectALaterStartComesForward(closing);
    EXPECT_EQ(second.process.state(), QProcess::Running);
    EXPECT_EQ(closing.process.state(), QProcess::Running);

    QFile(marks.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(closing.exitStatus(), 0);
    EXPECT_EQ(closing.standardError(), "");
    // The file keeps its last save, not the place the window was moved to.
    const QSettings saved(settingsFile, QSettings::NativeFormat);
    EXPECT_EQ(saved.value(QStringLiteral("WindowX")).toString(), "40");
    EXPECT_EQ(saved.value(QStringLiteral("WindowY")).toString(), "30");
    second.process.kill();
    second.process.waitForFinished(5000);
    EXPECT_EQ(second.standardError(), "");
}

// A running editor that takes the request but does not answer it (here: one
// stopped) is given its answer time, not the whole wait: the start ends with
// status 0 and says so. Once it runs again it answers the next start.
TEST(ProgramStartTest, AStartMeetingAnEditorThatDoesNotAnswerEndsAfterItsAnswerTime)
{
    EditorStart running;
    running.start({});
    const QString socket = running.folder("runtime") + QLatin1Char('/') + messageName;
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(socket) && QFileInfo::exists(running.userDataFolder()); },
                        20000));
    ASSERT_EQ(::kill(pid_t(running.process.processId()), SIGSTOP), 0);

    const struct
    {
        const char *name;
        std::function<void(EditorStart &)> start;
    } cases[] = {
        {"as a user starts it", [](EditorStart &start) { start.start({}); }},
        {"with a wait far longer than its answer time",
         [](EditorStart &start) {
             start.startMarkingRefusals(start.folder("marks") + QStringLiteral("/refused"), 10 * 60 * 1000, 500);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditorStart second;
        second.sharesFoldersWith(running);
        c.start(second);
        EXPECT_EQ(second.exitStatus(20000), 0);
        EXPECT_EQ(second.standardError(), notComingForward);
    }

    ASSERT_EQ(::kill(pid_t(running.process.processId()), SIGCONT), 0);
    expectALaterStartComesForward(running);
    EXPECT_EQ(running.process.state(), QProcess::Running);
    running.process.kill();
    running.process.waitForFinished(5000);
    EXPECT_EQ(running.standardError(), "");
}
