// The single-instance lock and the request to come forward, between objects
// of one process (the lock counts per object) and across threads.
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
#include <thread>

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
        result = second.activateRunningInstance(timeoutMs) == SingleInstance::Meeting::CameForward ? 1 : 0;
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
    EXPECT_EQ(second.activateRunningInstance(200), SingleInstance::Meeting::NoAnswer);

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
