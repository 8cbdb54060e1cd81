/*
 * Steps a ConnectionWatcher through its timer ticks and checks when it marks the keyboard offline
 * and when it reports the port as active. A test feeds messages with event(), lets the event loop
 * run until the next tick with waitForTick(), then reads the online state or the number of
 * portActivated signals.
 */
#include "device/api/ConnectionWatcher.h"

#include "device/api/memAPI.h"

#include "tests/device/protocol/ScratchSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimerEvent>

namespace {

constexpr int PeriodMs = 20;

// Counts the watcher's ticks so the test can step from one to the next.
class CountingWatcher : public ConnectionWatcher
{
public:
    using ConnectionWatcher::ConnectionWatcher;
    int ticks = 0;

protected:
    void timerEvent(QTimerEvent *event) override
    {
        // The base handler runs before the count goes up, so once waitForTick() sees the new count
        // the watcher has finished its work for that tick.
        ConnectionWatcher::timerEvent(event);
        ++ticks;
    }
};

class ConnectionWatcherTest : public ::testing::Test
{
protected:
    ConnectionWatcherTest()
    {
        QObject::connect(&api, &memAPI::portActivated, [this] { ++activations; });
    }

    bool waitForTick()
    {
        const int target = watcher.ticks + 1;
        QDeadlineTimer deadline(5000);
        while (watcher.ticks < target && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return watcher.ticks >= target;
    }

    bool event()
    {
        MPEVENT note;
        note.type = MPEVENT_NOTE_ON;
        return watcher.process(&note);
    }

    // Declared before api, so it is in place when memAPI is constructed and outlives it.
    ScratchSettings scratchSettings;
    memAPI api;
    CountingWatcher watcher{1, &api, FTYPE_ALL, PeriodMs};
    int activations = 0;
};

} // namespace

TEST_F(ConnectionWatcherTest, TheSecondSilentTickMarksTheKeyboardOffline)
{
    api.setOnline(1);
    // This message covers the first tick. The second tick finds none since the first and takes the
    // keyboard offline.
    EXPECT_TRUE(event());
    ASSERT_TRUE(waitForTick());
    EXPECT_TRUE(api.isOnline()) << "the tick after the last message keeps it online";
    ASSERT_TRUE(waitForTick());
    EXPECT_FALSE(api.isOnline());
    EXPECT_EQ(activations, 0);
}

TEST_F(ConnectionWatcherTest, TrafficInEveryPeriodKeepsTheKeyboardOnline)
{
    api.setOnline(1);
    for (int i = 0; i < 5; ++i) {
        event();
        ASSERT_TRUE(waitForTick());
        EXPECT_TRUE(api.isOnline()) << "tick " << i;
    }
}

TEST_F(ConnectionWatcherTest, TrafficWhileOfflineReportsThePortActive)
{
    event();
    event();
    EXPECT_EQ(activations, 2);

    api.setNotifyPortActivation(false);
    event();
    EXPECT_EQ(activations, 2);

    api.setNotifyPortActivation(true);
    api.setOnline(1);
    event();
    EXPECT_EQ(activations, 2) << "no report while online";
}
