#include "extension/base/Event.h"
#include "extension/base/FLock.h"
#include "extension/base/FThread.h"
#include "extension/base/LockGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace {

class FunctionThread : public FThread {
public:
    FunctionThread(const char* name, std::function<uint32_t()> body) : FThread(name), m_body(std::move(body)) {}
    uint32_t run() override { return m_body(); }

private:
    std::function<uint32_t()> m_body;
};

} // namespace

TEST(FLock, NestsForItsHolderAndRefusesOthers)
{
    FLock lock("test");
    LockGuard outer(lock);
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
    bool otherTook = true;
    std::thread([&] { otherTook = lock.tryLock(); }).join();
    EXPECT_FALSE(otherTook);
}

TEST(Event, AutoResetAndSharedByName)
{
    Event first("queue-Flag");
    Event second("queue-Flag");
    Event other("other-Flag");
    EXPECT_FALSE(first.waitFor(0));
    second.set();
    EXPECT_FALSE(other.waitFor(0));
    EXPECT_TRUE(first.waitFor(0));
    EXPECT_FALSE(first.waitFor(0)) << "a wait consumes the signal";

    first.set();
    first.reset();
    EXPECT_FALSE(second.waitFor(10));
}

TEST(Event, WakesAWaitingThread)
{
    Event event;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        event.wait();
        woke = true;
    });
    event.set();
    waiter.join();
    EXPECT_TRUE(woke);
}

TEST(FThread, RunsItsBodyUnderItsName)
{
    char seenName[16] = {};
    FunctionThread thread("QZ worker thread name", [&] {
        pthread_getname_np(pthread_self(), seenName, sizeof seenName);
        return 7u;
    });
    EXPECT_TRUE(thread.waitForEnd(0)) << "never started";
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.waitForEnd(-1));
    EXPECT_TRUE(thread.hasEnded());
    thread.end();
    EXPECT_STREQ(seenName, "QZ worker threa");
}

TEST(FThread, WaitForEndTimesOutWhileRunning)
{
    Event release;
    FunctionThread thread("", [&] {
        release.wait();
        return 0u;
    });
    ASSERT_TRUE(thread.start());
    EXPECT_FALSE(thread.waitForEnd(20));
    EXPECT_FALSE(thread.hasEnded());
    release.set();
    EXPECT_TRUE(thread.waitForEnd(-1));
}

TEST(FThread, PriorityLevels)
{
    Event release;
    FunctionThread thread("", [&] {
        release.wait();
        return 0u;
    });
    EXPECT_TRUE(thread.setPriority(5));
    ASSERT_TRUE(thread.start());
    EXPECT_EQ(thread.priority(), 5);
    EXPECT_FALSE(thread.setPriority(7));
    EXPECT_FALSE(thread.setPriority(-1));
    EXPECT_EQ(thread.priority(), 5);
    release.set();
    thread.waitForEnd(-1);

    const int normal[6] = {-15, -1, 0, 1, 2, 15};
    const int other[6] = {-15, -2, -1, 0, 1, 15};
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(FThread::windowsPriority(level, true), normal[level]);
        EXPECT_EQ(FThread::windowsPriority(level, false), other[level]);
    }
}
