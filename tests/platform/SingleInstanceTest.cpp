// The single-instance lock and the request to come forward, between objects
// of one process (the lock counts per object) and across threads, and the
// folder that holds them.
#include "platform/SingleInstance.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using platform::SingleInstance;

namespace {

// Names of their own, so that parallel test programs never meet.
struct InstanceNames
{
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString lock = QStringLiteral("qz-test-lock-") + id;
    QString message = QStringLiteral("qz-test-message-") + id;
};

// The lock and the socket go to a runtime folder of the test's own: the
// lock file outlives its holder, and the user's runtime folder would keep it.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        m_previous = qgetenv("XDG_RUNTIME_DIR");
        m_hadPrevious = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        ASSERT_EQ(SingleInstance::runtimeFolder(), runtime.path());
    }

    void TearDown() override
    {
        if (m_hadPrevious)
            qputenv("XDG_RUNTIME_DIR", m_previous);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    QTemporaryDir runtime;

private:
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Asks from another thread, as a second process would, while this thread
// keeps the running instance's event loop turning.
bool activateFromAnotherThread(const InstanceNames &names, int timeoutMs)
{
    std::atomic<int> result{-1};
    std::thread asker([&] {
        SingleInstance second(names.lock, names.message);
        result = second.activateRunningInstance(timeoutMs, timeoutMs) == SingleInstance::Meeting::CameForward ? 1 : 0;
    });
    waitFor([&] { return result.load() >= 0; }, timeoutMs * 3 + 1000);
    asker.join();
    return result.load() == 1;
}

} // namespace

TEST_F(SingleInstanceTest, OnlyOneHolderAtATimeAndTheLockIsFreeAgainAfterRelease)
{
    const InstanceNames names;
    SingleInstance first(names.lock, names.message);
    SingleInstance second(names.lock, names.message);
    ASSERT_EQ(first.acquire(), SingleInstance::Start::First);
    EXPECT_EQ(second.acquire(), SingleInstance::Start::Second);
    EXPECT_EQ(second.acquire(), SingleInstance::Start::Second);

    first.release();
    EXPECT_EQ(second.acquire(), SingleInstance::Start::First);
}

TEST_F(SingleInstanceTest, ALaterStartBringsTheRunningOneForward)
{
    const InstanceNames names;
    SingleInstance first(names.lock, names.message);
    ASSERT_EQ(first.acquire(), SingleInstance::Start::First);
    ASSERT_TRUE(first.listen());
    int requests = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++requests; });

    EXPECT_TRUE(activateFromAnotherThread(names, 3000));
    EXPECT_TRUE(waitFor([&] { return requests == 1; }));
    EXPECT_TRUE(activateFromAnotherThread(names, 3000));
    EXPECT_TRUE(waitFor([&] { return requests == 2; }));
}

TEST_F(SingleInstanceTest, NobodyAnsweringEndsTheRequestWithoutActivation)
{
    const InstanceNames names;
    SingleInstance first(names.lock, names.message);
    ASSERT_EQ(first.acquire(), SingleInstance::Start::First);
    // Holding the lock but not yet serving: a start at that moment finds nobody.
    SingleInstance second(names.lock, names.message);
    EXPECT_EQ(second.activateRunningInstance(200, 200), SingleInstance::Meeting::NoAnswer);

    // Without the lock, serving is refused.
    SingleInstance third(names.lock + QStringLiteral("-other"), names.message);
    EXPECT_FALSE(third.listen());
}

TEST_F(SingleInstanceTest, LeftoversOfAnEditorThatDiedDoNotBlockTheNextStart)
{
    const InstanceNames names;
    const QDir folder(runtime.path());
    QFile lock(folder.absoluteFilePath(names.lock + QStringLiteral(".lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // A process number far above any the system hands out.
    lock.write(QByteArray("2147483646\nQZEditor\n") + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(folder.absoluteFilePath(names.message));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    SingleInstance next(names.lock, names.message);
    ASSERT_EQ(next.acquire(), SingleInstance::Start::First);
    ASSERT_TRUE(next.listen());
    EXPECT_TRUE(activateFromAnotherThread(names, 3000));
    next.release();

    // The file stays behind and says nothing: the lock is what counts.
    SingleInstance later(names.lock, names.message);
    EXPECT_EQ(later.acquire(), SingleInstance::Start::First);
}

namespace {

// A later start asking from a thread of its own, as another process would;
// this thread's event loop, where the running instance answers, stays still
// unless the test turns it.
class AskingStart
{
public:
    AskingStart(const InstanceNames &names, int timeoutMs, int answerMs)
        : m_thread([this, names, timeoutMs, answerMs] {
            SingleInstance start(names.lock, names.message);
            m_meeting = int(start.activateRunningInstance(timeoutMs, answerMs));
        })
    {
    }
    ~AskingStart() { m_thread.join(); }

    bool hasMet() const { return m_meeting.load() >= 0; }
    // How it met the running instance; waits up to 20 s without turning the
    // event loop. -1 while it has not.
    int meeting() const
    {
        const QDeadlineTimer patience(20000);
        while (!hasMet() && !patience.hasExpired())
            QThread::msleep(10);
        return m_meeting.load();
    }

private:
    std::atomic<int> m_meeting{-1};
    std::thread m_thread;
};

} // namespace

// A running instance that took the connection but whose event loop does not
// turn (an editor that hangs or is stopped) is asked once, for the answer
// time, however long the start would wait for one that does not listen.
TEST_F(SingleInstanceTest, AnInstanceThatTakesTheRequestButDoesNotAnswerIsAskedOnce)
{
    const InstanceNames names;
    SingleInstance first(names.lock, names.message);
    ASSERT_EQ(first.acquire(), SingleInstance::Start::First);
    ASSERT_TRUE(first.listen());
    AskingStart asking(names, 10 * 60 * 1000, 200);
    EXPECT_EQ(asking.meeting(), int(SingleInstance::Meeting::NoAnswer));
    // Should it still be waiting, it is answered now.
    waitFor([&] { return asking.hasMet(); }, 5000);
}

// A connection that breaks (the running instance closes, then ends) is no
// answer: the start waits for the lock, then holds it itself.
TEST_F(SingleInstanceTest, AConnectionThatBreaksIsWaitedOutUntilTheLockIsFree)
{
    const InstanceNames names;
    SingleInstance first(names.lock, names.message);
    ASSERT_EQ(first.acquire(), SingleInstance::Start::First);
    ASSERT_TRUE(first.listen());
    AskingStart asking(names, 20000, 10000);
    // The request waits on the connection, unanswered, until the running
    // instance stops listening and drops it.
    QThread::msleep(300);
    first.stopListening();
    QThread::msleep(300);
    EXPECT_FALSE(asking.hasMet());
    first.release();
    EXPECT_EQ(asking.meeting(), int(SingleInstance::Meeting::Ended));
}

// Where the lock lies when XDG_RUNTIME_DIR gives no folder of the user's
// alone: in the user's cache folder, whatever the temporary folder and the
// current folder are; and nowhere when no folder of the user's is named.
TEST(SingleInstanceFolderTest, WithoutAUsableRuntimeFolderTheLockLiesInTheUsersCacheFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path();
    for (const char *folder : {"runtime", "shared", "home", "cache", "here"})
        ASSERT_TRUE(QDir(base).mkdir(QString::fromLatin1(folder)));
    QFile::setPermissions(base + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(base + "/shared", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                | QFile::ExeOther);
    const QString homeCache = base + "/home/.cache/Tolvex";
    const QString ownCache = base + "/cache/Tolvex";
    struct Case
    {
        const char *name;
        QString runtime, cache, home; // empty: unset
        QString folder;               // where the lock lies; empty: nowhere
    };
    const Case cases[] = {
        {"a runtime folder of the user's alone", base + "/runtime", base + "/cache", base + "/home", base + "/runtime"},
        {"no runtime folder", {}, base + "/cache", base + "/home", ownCache},
        {"a runtime folder that others may enter", base + "/shared", base + "/cache", base + "/home", ownCache},
        {"a runtime folder that does not exist", base + "/missing", base + "/cache", base + "/home", ownCache},
        {"a relative runtime folder", "runtime", base + "/cache", base + "/home", ownCache},
        {"no cache folder: the home's", {}, {}, base + "/home", homeCache},
        {"a relative cache folder: the home's", {}, "cache", base + "/home", homeCache},
        {"no home either", {}, {}, {}, {}},
        {"a relative home", {}, {}, "home", {}},
    };
    const char *const variables[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"};
    std::vector<std::pair<bool, QByteArray>> previous;
    for (const char *variable : variables)
        previous.emplace_back(qEnvironmentVariableIsSet(variable), qgetenv(variable));
    const QString previousFolder = QDir::currentPath();
    // Relative paths would be found from here.
    QDir::setCurrent(base);
    // A temporary folder that does not exist.
    qputenv("TMPDIR", QFile::encodeName(base + "/missing"));
    const auto set = [](const char *variable, const QString &value) {
        if (value.isEmpty())
            qunsetenv(variable);
        else
            qputenv(variable, QFile::encodeName(value));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set("XDG_RUNTIME_DIR", c.runtime);
        set("XDG_CACHE_HOME", c.cache);
        set("HOME", c.home);
        EXPECT_EQ(SingleInstance::runtimeFolder(), c.folder);
        const InstanceNames names;
        SingleInstance first(names.lock, names.message);
        if (c.folder.isEmpty()) {
            EXPECT_EQ(first.acquire(), SingleInstance::Start::Failed);
            EXPECT_EQ(first.failure(), QStringLiteral("\"%1.lock\": neither XDG_RUNTIME_DIR nor HOME names a folder")
                                           .arg(names.lock));
            continue;
        }
        EXPECT_EQ(first.acquire(), SingleInstance::Start::First);
        EXPECT_TRUE(QFileInfo::exists(c.folder + QLatin1Char('/') + names.lock + QStringLiteral(".lock")));
        EXPECT_EQ(QFileInfo(c.folder).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        // From another current folder, the same lock.
        QDir::setCurrent(base + "/here");
        SingleInstance second(names.lock, names.message);
        EXPECT_EQ(second.acquire(), SingleInstance::Start::Second);
        QDir::setCurrent(base);
    }
    EXPECT_EQ(QDir(base + "/here").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(base).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    QDir::setCurrent(previousFolder);
    for (size_t i = 0; i < previous.size(); ++i) {
        if (previous[i].first)
            qputenv(variables[i], previous[i].second);
        else
            qunsetenv(variables[i]);
    }
}
