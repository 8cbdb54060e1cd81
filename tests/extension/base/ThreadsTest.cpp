/*
 * Exercises the lock, event and thread wrappers with real threads. Events hold a thread body at a
 * known point, so the timeout and priority checks do not depend on how fast it runs. ThreadNames
 * reports the name the platform learnt for the calling thread, and FunctionThread turns a lambda
 * into a thread body. Results are written by the other thread and read only after it has been
 * joined or waited for.
 */
#include "extension/base/Event.h"
#include "extension/base/FLock.h"
#include "extension/base/FThread.h"
#include "extension/base/LockGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace {

#ifdef _WIN32
// Stands in for an attached debugger: sees every thread-naming exception
// before the raising thread's own handler does, and keeps each name by the
// thread id the exception carries.
class ThreadNames {
public:
    // The recorded names are static, so each instance first drops those left by an earlier one.
    // Passing 1 puts the handler at the front of the vectored handlers.
    ThreadNames() : m_handler(AddVectoredExceptionHandler(1, &ThreadNames::see)) { names().clear(); }
    ~ThreadNames() { RemoveVectoredExceptionHandler(m_handler); }

    // The name a debugger learnt for the calling thread; empty when none.
    static std::string ofCurrentThread()
    {
        // The handler runs on whichever thread raised the exception, so reads and writes of the
        // map share this lock.
        std::lock_guard<std::mutex> guard(mutex());
        auto found = names().find(GetCurrentThreadId());
        return found == names().end() ? std::string() : found->second;
    }

private:
    static LONG CALLBACK see(EXCEPTION_POINTERS* exception)
    {
        const EXCEPTION_RECORD* record = exception->ExceptionRecord;
        // The parameter count is checked before the slots are read. They hold a type mark, a
        // pointer to the name and the thread id, in that order.
        if (record->ExceptionCode == 0x406D1388 && record->NumberParameters >= 3
            && static_cast<DWORD>(record->ExceptionInformation[0]) == 0x1000) {
            std::lock_guard<std::mutex> guard(mutex());
            // The characters are copied into the map now, so the entry does not depend on the
            // raising thread keeping its buffer.
            names()[static_cast<DWORD>(record->ExceptionInformation[2])] =
                reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        }
        // The exception is only observed: the search goes on to the raising thread's own handler.
        return EXCEPTION_CONTINUE_SEARCH;
    }
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static std::map<DWORD, std::string>& names()
    {
        static std::map<DWORD, std::string> instance;
        return instance;
    }

    void* m_handler;
};
#else
// The name the system keeps for a thread.
struct ThreadNames {
    static std::string ofCurrentThread()
    {
        // Room for 15 characters and the terminator. Zero filling makes the result empty if the
        // call fails.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        return name;
    }
};
#endif

// A started thread has to end before this object is destroyed: m_body goes before the base
// destructor runs, and run still uses it.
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
    // The holder gets a second level, and the unlock gives back just that one. The outer guard
    // therefore still holds the lock when the other thread tries it.
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
    // Starts as true so that only a real refusal can make the check pass.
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
    // Setting the signal through one object and receiving it through the other shows that equal
    // names share one event. The differently named event is polled in between and must stay unset.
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
    // This may run before the waiter reaches wait. The event keeps the signal until a wait
    // consumes it, so the wake-up is not lost in either order.
    event.set();
    waiter.join();
    EXPECT_TRUE(woke);
}

TEST(FThread, RunsItsBodyUnderItsName)
{
    ThreadNames names;
#ifdef _WIN32
    // First, while nothing is recorded: Windows reuses the ids of ended threads.
    std::string unnamedSeen = "not run";
    // The starting text "not run" tells a body that never ran apart from one that saw an empty
    // name.
    FunctionThread unnamed("", [&] {
        unnamedSeen = names.ofCurrentThread();
        return 0u;
    });
    ASSERT_TRUE(unnamed.start());
    EXPECT_TRUE(unnamed.waitForEnd(-1));
    EXPECT_EQ(unnamedSeen, "") << "a thread without a name raises no naming exception";
#endif

    std::string seenName;
    FunctionThread thread("QZ worker thread name", [&] {
        seenName = names.ofCurrentThread();
        return 7u;
    });
    // A thread that was never started counts as ended, so waiting for it returns true at once.
    EXPECT_TRUE(thread.waitForEnd(0)) << "never started";
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.waitForEnd(-1));
    EXPECT_TRUE(thread.hasEnded());
    thread.end();
#ifdef _WIN32
    EXPECT_EQ(seenName, "QZ worker thread name");
#else
    // The system keeps 15 characters of a thread's name.
    EXPECT_EQ(seenName, "QZ worker threa");
#endif
}

TEST(FThread, WaitForEndTimesOutWhileRunning)
{
    // Declared before the thread so that it outlives it. The body blocks on it, which guarantees
    // that the wait of 20 runs out.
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
    // A priority set before the start is kept and is in force once the thread runs.
    EXPECT_TRUE(thread.setPriority(5));
    ASSERT_TRUE(thread.start());
    EXPECT_EQ(thread.priority(), 5);
    // Values outside the levels 0 to 5 are refused and the earlier priority stays.
    EXPECT_FALSE(thread.setPriority(7));
    EXPECT_FALSE(thread.setPriority(-1));
    EXPECT_EQ(thread.priority(), 5);
    release.set();
    thread.waitForEnd(-1);

    // Both tables share the extremes -15 and 15. Between them the second is one step lower: level
    // 3 gives 1 when the flag is true and 0 when it is false.
    const int normal[6] = {-15, -1, 0, 1, 2, 15};
    const int other[6] = {-15, -2, -1, 0, 1, 15};
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(FThread::windowsPriority(level, true), normal[level]);
        EXPECT_EQ(FThread::windowsPriority(level, false), other[level]);
    }
}
