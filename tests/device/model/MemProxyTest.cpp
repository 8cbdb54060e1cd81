/*
 * Checks the chain that ties a control on screen to one item in memAPI. A control binds through
 * the factory, its name and indices resolve to an address held by its controller, and reads and
 * writes then go to that address. A change to the item comes back as a paramUpdate call, directly
 * when the write ran on the GUI thread and through the event loop when it ran on another. Tests
 * reset the update counters after binding, so they count only the refreshes caused by the step
 * under test.
 */
#include "device/binding/Controller.h"
#include "device/binding/ControllerFactory.h"
#include "device/binding/ControllerHelper.h"
#include "device/binding/MemProxy.h"
#include "device/api/memAPI.h"
#include "device/model/RangedInt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <type_traits>
#include <memory>

namespace {

// A control that counts its redraws and remembers where they ran.
class CountingControl : public MemProxy
{
public:
    // Atomic because a refresh that wrongly ran on the writing thread would touch the counters
    // there while the test thread reads them.
    std::atomic<int> updates{0};
    std::atomic<int> updatesOffGuiThread{0};

protected:
    void paramUpdate() override
    {
        ++updates;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++updatesOffGuiThread;
    }
};

std::tuple<int, int, int, int> indices(const MemAddress &a)
{
    return {a.bankIndex, a.templateIndex, a.knobIndex, a.paramIndex};
}

class MemProxyTest : public ::testing::Test
{
protected:
    // The name is resolved against these indices during bind, so a knob named in the path wins
    // over the knob argument. Each test holds the result as a local, which is destroyed before the
    // fixture's api and factory.
    std::unique_ptr<CountingControl> control(const QString &name, int bank = 0, int templ = 0, int knob = 0)
    {
        auto c = std::make_unique<CountingControl>();
        c->bind(&factory, name, bank, templ, knob);
        return c;
    }

    // Declared before the factory, which keeps its address; members are destroyed in reverse
    // order, so the api outlives the factory.
    memAPI api;
    ControllerFactory factory{&api};
};

TEST_F(MemProxyTest, NamedAddressResolvesAgainstTheControlsIndices)
{
    // The store starts with banks 0 to 2, so this call creates the bank 3 that the cases use.
    api.newBank();
    struct Case { const char *name; std::tuple<int, int, int, int> expected; };
    // The controls are bound with knob 6. "assign4/remoteNumber" replaces it with knob 7, while
    // "displayFormat" names no knob and keeps 6.
    const Case cases[] = {
        {"bankName", {3, 30, -1, -1}},
        {"templateName", {3, 4, 8, -1}},
        {"cutoff/ccNumber", {3, 4, 0, 1}},
        {"assign4/remoteNumber", {3, 4, 7, 3}},
        {"displayFormat", {3, 4, 6, 2}},
        {"isOnline", {-2, -1, -1, -1}},
    };
    for (const Case &c : cases) {
        auto bound = control(QString::fromLatin1(c.name), 3, 4, 6);
        ASSERT_TRUE(bound->isActive()) << c.name;
        EXPECT_EQ(indices(bound->controller()->address()), c.expected) << c.name;
    }
}

TEST_F(MemProxyTest, ControlWithoutNameStaysInactive)
{
    auto unnamed = control(QString());
    EXPECT_FALSE(unnamed->isActive());
    EXPECT_EQ(unnamed->value(), 0);
    EXPECT_EQ(unnamed->maximum(), 0);
    EXPECT_EQ(unnamed->stringValue(), QString());
    EXPECT_FALSE(unnamed->setValue(5));
    // The refused write must leave no trace: neither the item that indices 0, 0, 0 could suggest
    // nor the bank's edit flag at index 32 may change.
    EXPECT_EQ(api.valueCell(MemAddress(0, 0, 0, 1))->value(), 0);
    EXPECT_EQ(api.valueCell(MemAddress(0, 32, -1, -1))->value(), 0);
}

TEST_F(MemProxyTest, BoundControlReadsAndWritesItsItem)
{
    auto cc = control(QStringLiteral("resonance/ccNumber"), 0, 2);
    EXPECT_TRUE(cc->setValue(99));
    EXPECT_EQ(api.valueCell(MemAddress(0, 2, 1, 1))->value(), 99);
    EXPECT_EQ(cc->value(), 99);
    EXPECT_EQ(cc->maximum(), 127);
    // The item's range is inclusive, so 127 is the largest number accepted and 128 is refused.
    EXPECT_FALSE(cc->setValue(128));

    auto name = control(QStringLiteral("templateName"), 0, 2);
    EXPECT_TRUE(name->setStringValue(QStringLiteral("Strings")));
    EXPECT_EQ(name->stringValue(), QStringLiteral("Strings"));
    EXPECT_EQ(name->value(), 0); // a text item reads as its template's control type
}

TEST_F(MemProxyTest, MovedControlRefreshesAtOnceAndFollowsItsNewItem)
{
    auto remote = control(QStringLiteral("cutoff/remoteNumber"));
    auto there = control(QStringLiteral("cutoff/remoteNumber"), 0, 3);
    remote->updates = there->updates = 0;
    // Component 1 is the template, so the address goes from {0, 0, 0, 3} to {0, 3, 0, 3}. The
    // control has to redraw without waiting for a write, since the new item may hold another
    // value.
    remote->setIndex(3, 1);
    EXPECT_GE(remote->updates, 1);
    EXPECT_EQ(there->updates, 1); // observers at the new address hear of the move
    EXPECT_EQ(indices(remote->controller()->address()), std::make_tuple(0, 3, 0, 3));

    remote->updates = 0;
    // The value differs from what each cell holds, so these writes are real changes that would
    // notify a registration left at the old address or one matching too broadly.
    api.setValue(MemAddress(0, 0, 0, 3), 1000); // its old item
    api.setValue(MemAddress(0, 3, 1, 3), 1000); // another knob of its template
    EXPECT_EQ(remote->updates, 0);
    api.setValue(MemAddress(0, 3, 0, 3), 1000);
    EXPECT_EQ(remote->updates, 1);
    EXPECT_EQ(remote->value(), 1000);
}

TEST_F(MemProxyTest, TwoControlsOnOneItemBothRefreshWhenOneWrites)
{
    // Both names lead to {0, 5, 3, 2}: the first takes knob 3 from "level", the second from its
    // knob argument.
    auto first = control(QStringLiteral("level/displayFormat"), 0, 5);
    auto second = control(QStringLiteral("displayFormat"), 0, 5, 3);
    first->updates = second->updates = 0;
    EXPECT_TRUE(first->setValue(1));
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(second->value(), 1);
}

TEST_F(MemProxyTest, WriteOnAnotherThreadRefreshesOnceOnTheGuiThread)
{
    auto shown = control(QStringLiteral("pan/ccNumber"), 2, 7);
    shown->updates = 0;
    // The write notifies on the worker thread, so the control must hand its redraw over to the GUI
    // thread, which is the one running this test.
    std::unique_ptr<QThread> input(QThread::create([this] { api.setValue(MemAddress(2, 7, 2, 1), 42); }));
    input->start();
    // Joining first makes the next check certain: the write has finished, and no event has been
    // processed yet, so the count can only be 0.
    ASSERT_TRUE(input->wait(10000));
    EXPECT_EQ(shown->updates, 0); // queued, not yet run

    QElapsedTimer timer;
    timer.start();
    // The time limit turns a lost refresh into a failed check instead of an endless loop.
    while (shown->updates == 0 && timer.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_EQ(shown->updates, 1);
    EXPECT_EQ(shown->updatesOffGuiThread, 0);
    EXPECT_EQ(shown->value(), 42);
}

TEST_F(MemProxyTest, RefreshQueuedForADestroyedControlIsDropped)
{
    auto shown = control(QStringLiteral("pan/ccNumber"));
    std::unique_ptr<QThread> input(QThread::create([this] { api.setValue(MemAddress(0, 0, 2, 1), 7); }));
    input->start();
    ASSERT_TRUE(input->wait(10000));
    // The order matters: the refresh is already queued when the control dies, and the events are
    // processed only afterwards.
    shown.reset();
    QCoreApplication::processEvents(); // must not reach the deleted control
    // A second write, now on this thread, shows that the destroyed control's registration is gone
    // too, not just its queued refresh.
    EXPECT_TRUE(api.setValue(MemAddress(0, 0, 2, 1), 8));
}

TEST_F(MemProxyTest, EmptyNameUnbindsAndANewNameBindsAfresh)
{
    auto c = control(QStringLiteral("cutoff/ccNumber"));
    // setNamedAddress stores the name and connectMemory acts on it. With an empty name the control
    // gives up its controller and its registration, so the following write to its former item must
    // not reach it.
    c->setNamedAddress(QString());
    c->connectMemory();
    EXPECT_FALSE(c->isActive());
    EXPECT_EQ(c->controller(), nullptr);
    c->updates = 0;
    api.setValue(MemAddress(0, 0, 0, 1), 12);
    EXPECT_EQ(c->updates, 0);

    c->setNamedAddress(QStringLiteral("resonance/ccNumber"));
    c->connectMemory();
    ASSERT_TRUE(c->isActive());
    ASSERT_NE(c->controller(), nullptr);
    // The value differs from the 12 written above, because an unchanged write would notify nobody
    // and the check would pass without proving anything.
    api.setValue(MemAddress(0, 0, 0, 1), 13);
    EXPECT_EQ(c->updates, 0);
    api.setValue(MemAddress(0, 0, 1, 1), 13);
    EXPECT_EQ(c->updates, 1);

    // Renaming a bound control moves the existing registration with it.
    c->setNamedAddress(QStringLiteral("cutoff/ccNumber"));
    c->updates = 0;
    api.setValue(MemAddress(0, 0, 1, 1), 14);
    EXPECT_EQ(c->updates, 0);
    api.setValue(MemAddress(0, 0, 0, 1), 14);
    EXPECT_EQ(c->updates, 1);
}

TEST_F(MemProxyTest, FactoryReplacesAControllerAndDropsItsRegistrations)
{
    struct Helper : ControllerHelper, MemChangeObserver
    {
        int changes = 0;
        void registerObserver() override { controller()->registerObserver(this); }
        void memChanged() override { ++changes; }
    } helper;
    // The controller has to exist before setKnobField and registerObserver, since both work
    // through it and the registration is made at the address it holds by then.
    factory.createController(&helper);
    helper.setMemApi(&api);
    helper.setKnobField(0, 0, QStringLiteral("cutoff/ccNumber"));
    helper.registerObserver();
    api.setValue(MemAddress(0, 0, 0, 1), 2);
    ASSERT_EQ(helper.changes, 1);

    factory.createController(&helper); // the new one is neither placed nor registered
    // The value 3 differs from the stored 2, so the item does change and only the missing
    // registration can keep the count at 1.
    api.setValue(MemAddress(0, 0, 0, 1), 3);
    EXPECT_EQ(helper.changes, 1);
    helper.setMemApi(nullptr);
}

TEST_F(MemProxyTest, AControlIsReachedOnlyThroughItsBindingChecks)
{
    // Through the Controller side a write would skip the active check.
    static_assert(!std::is_convertible_v<CountingControl *, ControllerHelper *>);
    CountingControl c;
    c.bind(&factory, QStringLiteral("cutoff/ccNumber"), 0, 2);
    ASSERT_TRUE(c.isActive());
    EXPECT_TRUE(c.setValue(17));
    EXPECT_EQ(api.valueCell(MemAddress(0, 2, 0, 1))->value(), 17);
    EXPECT_EQ(c.value(), 17);
}

TEST(ControllerHelper, WithoutAControllerReadsNothingAndWritesNothing)
{
    struct Bare : ControllerHelper { void registerObserver() override {} } helper;
    // With no controller attached, the setters have nothing to forward to and must simply return.
    helper.setIndices(0, 0, 0, 1);
    helper.setBank(1);
    helper.setKnob(2);
    EXPECT_FALSE(helper.setValue(1));
    EXPECT_FALSE(helper.setStringValue(QStringLiteral("x")));
    EXPECT_EQ(helper.value(), 0);
    EXPECT_EQ(helper.stringValue(), QString());
    helper.setController(nullptr);
    EXPECT_EQ(helper.controller(), nullptr);
}

TEST(Controller, MissingBankReadsNoCell)
{
    memAPI api;
    Controller controller(&api, nullptr);
    // A new memAPI has banks 0 to 2, so bank 9 has no record and every access must cope with a
    // null cell.
    controller.setIndices(9, 0, 0, 1);
    EXPECT_EQ(controller.valueCell(), nullptr);
    EXPECT_FALSE(controller.setValue(3));
    EXPECT_EQ(controller.stringValue(), QString());
}

} // namespace
