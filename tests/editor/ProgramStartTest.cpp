// The real editor program started as a user starts it: with a bad command
// line, without a display, with a lock that cannot be made, and as the second
// of two starts that come together. Each start's exit status and what it says
// on standard error.
#include "platform/SingleInstance.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

namespace {

const QString lockName = QStringLiteral("Tolvex QZ Editor Mutex");
const QString messageName = QStringLiteral("Tolvex QZ Editor Message 64bit");
const QString usage = QStringLiteral("Usage: QZEditor [--help | --version]\n");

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

} // namespace

TEST(ProgramStartTest, AStartThatCannotOpenTheEditorSaysWhyInItsOwnWordsAndFails)
{
    const QString unknown = QStringLiteral("QZEditor: unknown argument \"%1\"\n") + usage;
    const EndingStart cases[] = {
        {"no display", {}, withoutDisplay, 1, "QZEditor: cannot open a display: no DISPLAY set\n"},
        {"an X display nobody serves",
         {},
         [](EditorStart &start) {
             withoutDisplay(start);
             start.environment.insert("QT_QPA_PLATFORM", "xcb");
             start.environment.insert("DISPLAY", ":4093");
         },
         1,
         "QZEditor: cannot open the display \":4093\" (DISPLAY)\n"},
        {"a platform that does not exist",
         {},
         [](EditorStart &start) { start.environment.insert("QT_QPA_PLATFORM", "nowhere"); },
         1,
         "QZEditor: cannot open a display on the platform \"nowhere\"\n"},
        // A bad command line is refused before a display is needed.
        {"an unknown option", {"--bogus"}, withoutDisplay, 2, unknown.arg("--bogus")},
        {"a short option", {"-h"}, withoutDisplay, 2, unknown.arg("-h")},
        {"a file name", {"bank.xml"}, withoutDisplay, 2, unknown.arg("bank.xml")},
        {"an empty argument", {""}, withoutDisplay, 2, unknown.arg("")},
        {"an option after a good one", {"--help", "--versio"}, withoutDisplay, 2, unknown.arg("--versio")},
        {"a toolkit option", {"-platform", "offscreen"}, {}, 2, unknown.arg("-platform")},
    };
    for (const EndingStart &c : cases) {
        SCOPED_TRACE(c.name);
        EditorStart start;
        if (c.prepare)
            c.prepare(start);
        start.start(c.arguments);
        EXPECT_EQ(start.exitStatus(), c.exitStatus);
        EXPECT_EQ(start.standardError(), c.standardError.toStdString());
        EXPECT_EQ(start.standardOutput(), "");
        // Nothing of the editor began: no window, no user data.
        EXPECT_FALSE(QFileInfo::exists(start.userDataFolder()));
    }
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
        {"neither the runtime folder nor the temporary folder can hold it",
         [](EditorStart &start) {
             // Plain files where both folders should be.
             const QString file = start.folder("files") + QStringLiteral("/not-a-folder");
             QFile made(file);
             made.open(QIODevice::WriteOnly);
             start.environment.insert("XDG_RUNTIME_DIR", file);
             start.environment.insert("TMPDIR", file);
             return file + QLatin1Char('/') + lockName + QStringLiteral(".lock");
         },
         QStringLiteral("Not a directory")},
    };
    for (const UnusableLock &c : cases) {
        SCOPED_TRACE(c.name);
        EditorStart start;
        const QString lock = c.prepare(start);
        start.start({});
        // The editor goes on to make its window, which makes the user's data folder.
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(start.userDataFolder()); }, 20000));
        EXPECT_EQ(start.process.state(), QProcess::Running);
        start.process.kill();
        start.process.waitForFinished(5000);
        EXPECT_EQ(start.standardError(),
                  QStringLiteral("QZEditor: cannot lock \"%1\": %2; a second start will not find this editor\n")
                      .arg(lock, c.reason)
                      .toStdString());
    }
}

TEST(ProgramStartTest, ASecondStartWaitsForTheRunningEditorThatListensLate)
{
    // This process is the running editor: it holds the lock but listens only
    // once the second start has begun asking.
    EditorStart second;
    qputenv("XDG_RUNTIME_DIR", second.folder("runtime").toUtf8());
    platform::SingleInstance running(lockName, messageName);
    ASSERT_EQ(running.acquire(), platform::SingleInstance::Start::First);
    int requests = 0;
    QObject::connect(&running, &platform::SingleInstance::activationRequested, [&] { ++requests; });

    second.start({});
    ASSERT_TRUE(second.process.waitForStarted(10000));
    // Long enough for the second start to find nobody listening, short
    // beside the time it keeps asking.
    QTest::qWait(500);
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
    unanswered.start({});
    EXPECT_EQ(unanswered.exitStatus(), 0);
    EXPECT_EQ(unanswered.standardError(), "QZEditor: an editor is already running but did not come forward\n");
    EXPECT_EQ(requests, 1);
    running.release();
    qunsetenv("XDG_RUNTIME_DIR");
}
