/*
 * Checks which observers a memAPI tells about a change, in what order and how often. The observers
 * in a test append their labels to one log, which is then compared with the expected labels. Early
 * tests cover single writes and direct walks, later ones callbacks that change registrations,
 * walks beside a second thread, bank resets and bulk changes. A write that leaves the value as it
 * was reports nothing, so the test values are chosen to differ from what the cell holds.
 */
#include "RecordingObserver.h"

#include "device/binding/Controller.h"
#include "device/api/memAPI.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

// Item 32 of bank 0; the -1 entries fill indices that a bank item does not use. An edit in bank 0
// raises it from 0 to 1, a change with observers of its own.
const MemAddress EditFlag0(0, 32, -1, -1);

class MemApiTest : public ::testing::Test
{
protected:
    // The registration lasts as long as the returned pointer, so callers keep it in a local even
    // if they never use it. The label is logged before the onChange callback runs.
    std::unique_ptr<RecordingObserver> watch(const MemAddress &address, const char *label)
    {
        return std::make_unique<RecordingObserver>(api, address, QString::fromLatin1(label), &log);
    }

    memAPI api;
    QStringList log;
};

TEST_F(MemApiTest, WritesNotifyTheExactAddressThenMarkBankZeroEdited)
{
    struct Case {
        const char *what; MemAddress address; int value; QStringList expected; int editFlagAfter;
    };
    // Rows run in order on one memAPI. The second row is silent because the first already stored
    // 64, and 128 in the third is refused. Item 34 lies in bank 0, yet changing it does not count
    // as an edit.
    const Case cases[] = {
        {"first edit of bank 0", {0, 3, 2, 1}, 64, {"item", "editFlag"}, 1},
        {"unchanged value", {0, 3, 2, 1}, 64, {}, 0},
        {"out of range", {0, 3, 2, 1}, 128, {}, 0},
        {"template selection", {0, 34, -1, -1}, 5, {"item"}, 0},
        {"edit flag itself", {0, 32, -1, -1}, 1, {"item"}, 1},
        {"other bank", {3, 3, 2, 1}, 64, {"item"}, 0},
        {"bank 0 availability", {0, 33, -1, -1}, 0, {"item", "editFlag"}, 1},
    };
    api.newBank();
    for (const Case &c : cases) {
        // The flag has to be 0 again for each row. Left at 1 by an earlier row, it would not
        // change, and the last row would lack its "editFlag" entry.
        api.setValue(EditFlag0, 0);
        log.clear();
        auto item = watch(c.address, "item");
        auto flag = c.address == EditFlag0 ? nullptr : watch(EditFlag0, "editFlag");
        api.setValue(c.address, c.value);
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(api.valueCell(EditFlag0)->value(), c.editFlagAfter) << c.what;
    }
}

// The first write changes the name and raises the flag. The second finds the flag already at 1 and
// adds just "name"; the third repeats the stored text and returns false.
TEST_F(MemApiTest, SecondEditNotifiesOnlyTheEditedItem)
{
    auto name = watch(MemAddress(0, 2, 8, -1), "name");
    auto flag = watch(EditFlag0, "editFlag");
    EXPECT_TRUE(api.setStringValue(MemAddress(0, 2, 8, -1), QStringLiteral("Pad")));
    EXPECT_TRUE(api.setStringValue(MemAddress(0, 2, 8, -1), QStringLiteral("Pads")));
    EXPECT_FALSE(api.setStringValue(MemAddress(0, 2, 8, -1), QStringLiteral("Pads")));
    EXPECT_EQ(log, (QStringList{"name", "editFlag", "name"}));
}

TEST_F(MemApiTest, TextWritesOutsideBankZeroSetNoEditFlag)
{
    api.newBank();
    auto name = watch(MemAddress(3, 0, 8, -1), "name");
    auto flag = watch(EditFlag0, "editFlag");
    EXPECT_TRUE(api.setStringValue(MemAddress(3, 0, 8, -1), QStringLiteral("Bass")));
    EXPECT_TRUE(api.setStringValue(MemAddress(-3, -1, -1, -1), QStringLiteral("/vst")));
    EXPECT_EQ(log, QStringList{"name"});
    EXPECT_EQ(api.valueCell(EditFlag0)->value(), 0);
}

TEST_F(MemApiTest, WalksMatchBankTemplateKnobOrExactAddressInRegistrationOrder)
{
    api.newBank();
    // The addresses split the walks apart: index 30 is an item of bank 2 and not of template 4,
    // knob index 8 lies in template 4 but outside knob 1, and b0t4k1 differs from b2t4k1 in the
    // bank alone.
    auto a = watch(MemAddress(2, 4, 1, 3), "b2t4k1");
    auto b = watch(MemAddress(2, 30, -1, -1), "b2name");
    auto c = watch(MemAddress(0, 4, 1, 3), "b0t4k1");
    auto d = watch(MemAddress(2, 4, 8, -1), "b2t4name");
    auto e = watch(MemAddress(2, 5, 1, 3), "b2t5k1");
    auto twice = watch(MemAddress(2, 4, 1, 2), "twice");
    api.addObserver(twice->address(), twice.get());

    struct Case { std::function<void()> walk; QStringList expected; };
    const Case cases[] = {
        {[&] { api.notifyBank(2); }, {"b2t4k1", "b2name", "b2t4name", "b2t5k1", "twice", "twice"}},
        {[&] { api.notifyTemplate(2, 4); }, {"b2t4k1", "b2t4name", "twice", "twice"}},
        {[&] { api.notifyKnob(2, 4, 1); }, {"b2t4k1", "twice", "twice"}},
        {[&] { api.notifyAddress(MemAddress(2, 4, 1, 3)); }, {"b2t4k1"}},
        {[&] { api.notifyBank(3); }, {}},
    };
    for (const Case &c : cases) {
        log.clear();
        c.walk();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(MemApiTest, RegistrationFollowsTheObserversAddressObject)
{
    auto knob = watch(MemAddress(0, 1, 2, 1), "knob");
    // Moved without registering again.
    api.changeObservedAddress(knob->address(), [&] { knob->address().set(-1, 6, -1, -1); });
    // In set(), -1 leaves an index as it is, so the observed address went from (0, 1, 2, 1) to (0,
    // 6, 2, 1). The write at the old address reaches nobody, the one at the new address reaches
    // "knob".
    api.setValue(MemAddress(0, 1, 2, 1), 10);
    EXPECT_TRUE(log.isEmpty());
    api.setValue(MemAddress(0, 6, 2, 1), 10);
    EXPECT_EQ(log, QStringList{"knob"});

    // A registration moved next to later ones still comes in registration
    // order; one moved away is no longer called at its old address.
    auto later = watch(MemAddress(0, 7, 2, 1), "later");
    auto staying = watch(MemAddress(0, 6, 2, 1), "staying");
    api.changeObservedAddress(knob->address(), [&] { knob->address().set(-1, 7, -1, -1); });
    log.clear();
    api.notifyAddress(MemAddress(0, 7, 2, 1));
    api.notifyAddress(MemAddress(0, 6, 2, 1));
    EXPECT_EQ(log, (QStringList{"knob", "later", "staying"}));
}

TEST_F(MemApiTest, ObserversRemovedDuringAWalkAreNotCalledAndDoNotBreakIt)
{
    const MemAddress item(0, 0, 0, 1);
    auto first = watch(item, "first");
    auto second = watch(item, "second");
    auto third = watch(item, "third");
    auto last = watch(item, "last");
    // "first" deletes "second" (as a window deleting a control would) and
    // itself; "third" adds a registration while the walk runs.
    first->onChange = [&] { second.reset(); api.removeObserver(first.get()); };
    // The running walk also reaches the registration added here. If the callback were not cleared
    // after one run, that registration would add yet another one when its turn came.
    third->onChange = [&] { api.addObserver(third->address(), third.get()); third->onChange = nullptr; };

    api.setValue(item, 1);
    EXPECT_EQ(log, (QStringList{"first", "third", "last", "third"}));
    log.clear();
    api.setValue(item, 2);
    EXPECT_EQ(log, (QStringList{"third", "last", "third"}));
}

// The write to format starts a walk inside the walk for cc, on the same thread. 100 is above 63,
// so format changes from 0 to 1 and is logged after "cc".
TEST_F(MemApiTest, ObserverMayReadAndWriteThroughMemApiWhileCalled)
{
    const MemAddress cc(0, 0, 0, 1);
    const MemAddress format(0, 0, 0, 2);
    auto follower = watch(cc, "cc");
    auto second = watch(format, "format");
    follower->onChange = [&] { api.setValue(format, api.valueCell(cc)->value() > 63 ? 1 : 0); };
    api.setValue(cc, 100);
    EXPECT_EQ(api.valueCell(format)->value(), 1);
    EXPECT_EQ(log, (QStringList{"cc", "format"}));
}

TEST_F(MemApiTest, ConcurrentWritersAndObserversThatReadDoNotDeadlock)
{
    // Bank 2 is written from a second thread while the main thread edits
    // bank 0; every observer reads its cell (store lock inside the walk).
    std::vector<std::unique_ptr<RecordingObserver>> observers;
    for (int t = 0; t < 4; ++t) {
        for (int bank : {0, 2}) {
            auto observer = watch(MemAddress(bank, t, 0, 1), "o");
            RecordingObserver *raw = observer.get();
            raw->onChange = [this, raw] { (void)api.valueCell(raw->address())->value(); };
            observers.push_back(std::move(observer));
        }
    }
    std::unique_ptr<QThread> writer(QThread::create([this] {
        // Writes to one template are four steps apart, so their values differ by 4 modulo 128. At
        // most the first write to each of the eight cells can repeat what it finds, so nearly all
        // of the 4000 writes start a walk.
        for (int i = 0; i < 2000; ++i)
            api.setValue(MemAddress(2, i % 4, 0, 1), i % 128);
    }));
    writer->start();
    for (int i = 0; i < 2000; ++i) {
        api.setValue(MemAddress(0, i % 4, 0, 1), (i + 1) % 128);
        if (i % 100 == 0) {
            auto transient = watch(MemAddress(2, 0, 0, 1), "t");
        }
    }
    ASSERT_TRUE(writer->wait(30000));
    EXPECT_GT(log.size(), 2000);
}

// A walk on an input thread reads every registration and its address
// object; removing a registration or moving the address it refers to waits
// until that walk is over.
TEST_F(MemApiTest, RemovingOrMovingARegistrationWaitsForAWalkOnAnotherThread)
{
    const MemAddress item(2, 0, 0, 1);
    struct Case {
        const char *what;
        std::function<void(Controller &, RecordingObserver &)> change;
        // Whether the change has happened, asked at the end of the walk.
        std::function<bool(Controller &, bool removed)> done;
    };
    // A removal leaves nothing to read on the controller, so its row relies on the flag raised
    // after the call returns. A move shows directly as template index 5.
    const Case cases[] = {
        {"remove", [this](Controller &, RecordingObserver &o) { api.removeObserver(&o); },
         [](Controller &, bool removed) { return removed; }},
        {"move", [](Controller &c, RecordingObserver &) { c.setIndices(-1, 5, -1, -1); },
         [](Controller &c, bool) { return c.address().templateIndex == 5; }},
    };
    for (const Case &c : cases) {
        auto blocker = watch(item, "blocker");
        RecordingObserver other(api, MemAddress(9, 9, 9, 9), QStringLiteral("other"), &log);
        Controller controller(&api, nullptr);
        controller.setIndices(item.bankIndex, item.templateIndex, item.knobIndex, item.paramIndex);
        controller.registerObserver(&other);

        // inWalk tells that the walk has begun and release lets it end, so the change starts while
        // the input thread is inside the walk. The waits are limited, so a lost signal does not
        // block forever.
        QSemaphore inWalk;
        QSemaphore release;
        std::atomic<bool> removed{false};
        // Starts as true so that the check below fails if the callback never runs.
        bool changedDuringWalk = true;
        blocker->onChange = [&] {
            inWalk.release();
            release.tryAcquire(1, 10000);
            changedDuringWalk = c.done(controller, removed);
        };
        // Adding 1 makes the value differ from the stored one; an equal value would start no walk.
        std::unique_ptr<QThread> input(QThread::create([&] { api.setValue(item, api.valueCell(item)->value() + 1); }));
        input->start();
        ASSERT_TRUE(inWalk.tryAcquire(1, 10000)) << c.what;

        std::unique_ptr<QThread> gui(QThread::create([&] { c.change(controller, other); removed = true; }));
        gui->start();
        QThread::msleep(50); // time enough for a change that does not wait
        release.release();
        ASSERT_TRUE(input->wait(10000));
        ASSERT_TRUE(gui->wait(10000));
        EXPECT_FALSE(changedDuringWalk) << c.what;
        EXPECT_TRUE(c.done(controller, removed)) << c.what;
        // In the "move" row other is still registered here. The controller is declared after it
        // and destroyed first, so the registration has to end before the address it refers to is
        // gone.
        api.removeObserver(&other);
        log.clear();
    }
}

TEST_F(MemApiTest, BankAvailabilityAndOnlineState)
{
    EXPECT_EQ(api.bankAvailable(1)->value(), 0);
    EXPECT_EQ(api.bankAvailable(3), nullptr);
    // The value comes first, then the bank. The repeat changes nothing and index 3 has no bank, so
    // just the first of the three calls returns true.
    EXPECT_TRUE(api.setBankAvailable(1, 1));
    EXPECT_FALSE(api.setBankAvailable(1, 1));
    EXPECT_FALSE(api.setBankAvailable(1, 3));
    EXPECT_EQ(api.bankAvailable(1)->value(), 1);

    auto online = watch(MemAddress(-2, -1, -1, -1), "online");
    EXPECT_TRUE(api.setOnline(1));
    EXPECT_FALSE(api.setOnline(1));
    EXPECT_TRUE(api.isOnline());
    EXPECT_TRUE(api.setOnline(0));
    EXPECT_EQ(log, (QStringList{"online", "online"}));
}

TEST_F(MemApiTest, ResetBankBringsBackANewBanksContentsInPlaceAndNotifies)
{
    const int bank = api.newBank();
    const MemAddress cc(bank, 4, 2, 1), name(bank, 30, -1, -1), templName(bank, 4, 8, -1);
    const MemAddress available(bank, 33, -1, -1);
    const int ccDefault = api.valueCell(cc)->value();
    // Kept to show that resetBank() writes into the existing cells: the same pointer must come
    // back and read the default again.
    const RangedInt *cell = api.valueCell(cc);
    api.setValue(cc, ccDefault == 64 ? 65 : 64);
    api.setStringValue(name, QStringLiteral("Leftover"));
    api.setStringValue(templName, QStringLiteral("Leftover"));
    api.setBankAvailable(0, bank);

    auto knob = watch(cc, "knob");
    api.resetBank(bank);
    EXPECT_EQ(log, QStringList{"knob"});
    EXPECT_EQ(api.valueCell(cc), cell) << "cells handed out stay valid";
    EXPECT_EQ(cell->value(), ccDefault);
    EXPECT_EQ(api.stringValue(name), QStringLiteral("no title"));
    EXPECT_EQ(api.stringValue(templName), QString());
    EXPECT_EQ(api.valueCell(available)->value(), 1);
}

// A display that follows several items of a template, as the window's knob
// previews do: it reads all of them whenever it is told of a change.
class TemplateDisplay : public MemChangeObserver
{
public:
    // One observer holds three registrations. A registration keeps referring to the address object
    // it was given, so the addresses are members and live as long as the display.
    TemplateDisplay(memAPI &api, int bank) : m_items{MemAddress(bank, 4, 0, 1), MemAddress(bank, 4, 7, 1),
                                                      MemAddress(bank, 4, 8, -1)}
    {
        setMemApi(&api);
        for (const MemAddress &item : m_items)
            api.addObserver(item, this);
    }
    ~TemplateDisplay() override { memApi()->removeObserver(this); }

    void memChanged() override
    {
        // Adds one line per call with the values of that moment. A call in the middle of a bulk
        // change would leave an extra line mixing old and new values.
        seen.append(QStringLiteral("%1 %2 %3")
                        .arg(memApi()->valueCell(m_items[0])->value())
                        .arg(memApi()->valueCell(m_items[1])->value())
                        .arg(memApi()->stringValue(m_items[2])));
    }

    QStringList seen;

private:
    const MemAddress m_items[3];
};

TEST_F(MemApiTest, BulkChangesNotifyEachObserverOnceWithTheFinalValues)
{
    const int source = api.newBank();
    api.setValue(MemAddress(source, 4, 0, 1), 21);
    api.setValue(MemAddress(source, 4, 7, 1), 27);
    api.setStringValue(MemAddress(source, 4, 8, -1), QStringLiteral("Copied"));
    QDomDocument document;
    // Taken before the loop because the swap leaves source with the reset contents of bank 0. For
    // the same reason the copy row has to run before the swap row.
    const QDomElement pasted = api.writeTemplateElement(document, source, 4);

    struct Case { const char *what; std::function<void()> change; };
    const Case cases[] = {
        {"bank copy", [&] { api.copyBank(source, 0); }},
        {"bank swap", [&] { api.swapBanks(0, source); }},
        {"template paste", [&] { api.readTemplateElement(pasted, 0, 4); }},
    };
    for (const Case &c : cases) {
        // Takes bank 0 away from the source values again. After the copy row the two templates
        // would be equal, and the swap would have no change to report.
        api.resetBank(0);
        auto first = watch(MemAddress(0, 4, 7, 1), "first");
        TemplateDisplay display(api, 0);
        auto editFlag = watch(EditFlag0, "editFlag");
        log.clear();
        c.change();
        EXPECT_EQ(display.seen, QStringList{"21 27 Copied"}) << c.what;
        // Still in registration order, each once.
        EXPECT_EQ(log.first(), QStringLiteral("first")) << c.what;
        EXPECT_EQ(log.count(QStringLiteral("first")), 1) << c.what;
        EXPECT_LE(log.count(QStringLiteral("editFlag")), 1) << c.what;
    }
}

TEST_F(MemApiTest, ObserverRemovedDuringABulkChangeIsNotCalledAtItsEnd)
{
    auto kept = watch(MemAddress(0, 4, 0, 1), "kept");
    auto removed = watch(MemAddress(0, 4, 0, 1), "removed");
    {
        memAPI::BulkChange change(api);
        api.setValue(MemAddress(0, 4, 0, 1), 99);
        api.setValue(MemAddress(0, 4, 0, 1), 98);
        EXPECT_TRUE(log.isEmpty()) << "held back until the change ends";
        // A notice for this observer is already due from the two writes. Destroying it has to
        // cancel that notice, or the end of the block would call a dead object.
        removed.reset();
    }
    EXPECT_EQ(log, QStringList{"kept"});
    log.clear();
    api.setValue(MemAddress(0, 4, 0, 1), 97);
    EXPECT_EQ(log, QStringList{"kept"}) << "writes after the bulk change notify at once again";
}

} // namespace
