// A display's refresh: asked for many times, run once when the event loop
// gets control, or at once for a reader that needs it current.
#include "controls/CoalescedRefresh.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <utility>

TEST(CoalescedRefreshTest, ManyRequestsRefreshOnceWhenTheEventLoopRuns)
{
    int refreshes = 0;
    QObject owner;
    auto *refresh = new CoalescedRefresh([&] { ++refreshes; }, &owner);
    for (int i = 0; i < 25; ++i)
        refresh->request();
    EXPECT_EQ(refreshes, 0) << "nothing is refreshed inside the change";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(refreshes, 1);

    // A reader that flushes gets the refresh at once, and the event loop
    // does not repeat it.
    refresh->request();
    refresh->flush();
    EXPECT_EQ(refreshes, 2);
    refresh->flush();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(refreshes, 2);

    // A request made by the refresh itself is served on the next turn.
    bool again = true;
    CoalescedRefresh *chained = nullptr;
    chained = new CoalescedRefresh([&] {
        ++refreshes;
        if (std::exchange(again, false))
            chained->request();
    }, &owner);
    chained->request();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(refreshes, 4);
}
