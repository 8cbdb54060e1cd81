#include "extension/ExtensionThread.h"
#include "extension/IReceiver.h"
#include "extension/ISender.h"
#include "extension/SysExQueue.h"
#include "extension/SysExQueueList.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How long a test waits for what another thread delivers: generous, so that
// a crowded machine does not fail it, yet bounded, so that a lost message
// fails the test instead of hanging it.
constexpr std::chrono::seconds kDeliveryTimeout{20};


uint8_t* makeBuffer(uint8_t tag)
{
    return new uint8_t[3]{0xF0, tag, 0xF7};
}

// Keeps the tag of every buffer it is given and frees the buffer, as the
// owner of received buffers must. Optionally holds each receive until opened.
class RecordingReceiver : public IReceiver {
public:
    void receive(uint8_t* buffer) override
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_inside = true;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return m_open; });
        m_tags.push_back(buffer[1]);
        delete[] buffer;
        m_inside = false;
        m_changed.notify_all();
    }

    void close()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_open = false;
    }
    void open()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool waitUntilInside()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, kDeliveryTimeout, [this] { return m_inside; });
    }
    // The tags received so far, once there are count of them or the
    // delivery time-out has passed.
    std::vector<uint8_t> waitForTags(size_t count)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait_for(guard, kDeliveryTimeout, [&] { return m_tags.size() >= count; });
        return m_tags;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    bool m_inside = false;
    std::vector<uint8_t> m_tags;
};

// Counts sends; refuses every other buffer to show that refused ones are
// freed as well.
class CountingSender : public ISender {
public:
    bool send(const uint8_t* buffer) override
    {
        ++perTag[buffer[1]];
        return ++sends % 2 == 0;
    }
    std::atomic<int> sends{0};
    std::atomic<int> perTag[256] = {};
};

// Starts a worker on the queue and leaves it inside receive with one buffer,
// held there until the test opens the receiver; null when it got no further.
ExtensionThread* startHeldWorker(SysExQueue& queue, RecordingReceiver& receiver)
{
    ExtensionThread* worker = ExtensionThread::startReceiver(&receiver, &queue);
    EXPECT_NE(worker, nullptr);
    if (!worker)
        return nullptr;
    receiver.close();
    queue.push(makeBuffer(1));
    const bool inside = receiver.waitUntilInside();
    EXPECT_TRUE(inside);
    return inside ? worker : nullptr;
}

} // namespace

TEST(SysExQueue, BuffersQueuedBeforeTheWorkerArriveInOrderAndNullsAreSkipped)
{
    SysExQueue queue("order-test");
    queue.lock();
    queue.append(makeBuffer(1));
    queue.append(nullptr);
    queue.append(makeBuffer(2));
    queue.append(makeBuffer(3));
    queue.unlock();
    queue.signal();

    RecordingReceiver receiver;
    ExtensionThread* worker = ExtensionThread::startReceiver(&receiver, &queue);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(receiver.waitForTags(3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(ExtensionThread::stop(worker));
    EXPECT_EQ(queue.count(), 0);
    EXPECT_FALSE(queue.inUse());
}

TEST(SysExQueue, QuitRequestedDuringADrainIsNotLost)
{
    SysExQueue queue("quit-test");
    RecordingReceiver receiver;
    ExtensionThread* worker = startHeldWorker(queue, receiver);
    ASSERT_NE(worker, nullptr);
    // The stop request's wake-up lands while the worker drains, before it
    // resets the event.
    queue.setQuit();
    queue.signal();
    receiver.open();
    EXPECT_TRUE(worker->waitForEnd(20000));
    EXPECT_TRUE(ExtensionThread::stop(worker));
}

TEST(SysExQueue, WorkerThatDoesNotStopInTimeIsLetGoWithoutFreeingItsQueue)
{
    SysExQueue queue("stuck-test");
    RecordingReceiver receiver;
    ExtensionThread* worker = startHeldWorker(queue, receiver);
    ASSERT_NE(worker, nullptr);
    EXPECT_FALSE(ExtensionThread::stop(worker, 20));
    EXPECT_TRUE(queue.inUse()) << "the queue must outlive the worker still inside receive";
    receiver.open();
    // The let-go worker sees the quit request after its drain and ends.
    EXPECT_TRUE(eventually([&] { return !queue.inUse(); }));
}

TEST(SysExQueue, WorkerLetGoEndsAfterItsDrainEvenWhenTheQueueIsStartedAgain)
{
    SysExQueue queue("restart-test");
    RecordingReceiver stuck;
    ExtensionThread* stray = startHeldWorker(queue, stuck);
    ASSERT_NE(stray, nullptr);
    EXPECT_FALSE(ExtensionThread::stop(stray, 20));

    // A new worker on the same queue clears the queue's quit flag while the
    // let-go one is still inside receive; starting waits for its queue lock.
    RecordingReceiver fresh;
    ExtensionThread* next = nullptr;
    std::thread starter([&] { next = ExtensionThread::startReceiver(&fresh, &queue); });
    EXPECT_TRUE(eventually([&] { return !queue.isQuit(); }));
    stuck.open();
    starter.join();
    ASSERT_NE(next, nullptr);

    queue.push(makeBuffer(2));
    EXPECT_EQ(fresh.waitForTags(1), std::vector<uint8_t>{2});
    EXPECT_TRUE(ExtensionThread::stop(next, 20000));
    // Neither worker is left running on the queue.
    EXPECT_TRUE(eventually([&] { return !queue.inUse(); }));
    EXPECT_EQ(stuck.waitForTags(1), std::vector<uint8_t>{1});
}

TEST(SysExQueue, ProducersUnderLoadLoseNothingAndEveryBufferIsFreedOnce)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 2000;
    SysExQueue queue("load-test");
    CountingSender sender;
    ExtensionThread* worker = ExtensionThread::startSender(&sender, &queue);
    ASSERT_NE(worker, nullptr);

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kPerProducer; ++i)
                queue.push(makeBuffer(static_cast<uint8_t>(p)));
        });
    }
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_TRUE(eventually([&] { return sender.sends == kProducers * kPerProducer; }));
    EXPECT_TRUE(ExtensionThread::stop(worker));
    for (int p = 0; p < kProducers; ++p)
        EXPECT_EQ(sender.perTag[p], kPerProducer);
}

TEST(SysExQueue, ShutdownWithBuffersStillQueued)
{
    auto* queue = new SysExQueue("shutdown-test");
    CountingSender sender;
    ExtensionThread* worker = ExtensionThread::startSender(&sender, queue);
    ASSERT_NE(worker, nullptr);
    std::atomic<bool> producing{true};
    std::thread producer([&] {
        for (int i = 0; producing; ++i)
            queue->push(makeBuffer(static_cast<uint8_t>(i)));
    });
    EXPECT_TRUE(eventually([&] { return sender.sends >= 100; }));
    EXPECT_TRUE(ExtensionThread::stop(worker));
    // Whatever arrives after the worker ended stays queued until the queue
    // goes, which frees it.
    queue->push(makeBuffer(0));
    producing = false;
    producer.join();
    EXPECT_GT(queue->count(), 0);
    EXPECT_FALSE(queue->inUse());
    delete queue;
}

TEST(SysExQueue, EventIsNamedAfterTheQueueAndSharedByQueuesOfThatName)
{
    SysExQueue first("SysExReceiving_QZ");
    SysExQueue second("SysExReceiving_QZ");
    Event byName("SysExReceiving_QZ-Flag");
    first.signal();
    EXPECT_TRUE(byName.waitFor(0));
    second.signal();
    EXPECT_TRUE(byName.waitFor(0));
    byName.set();
    first.resetEvent();
    EXPECT_FALSE(byName.waitFor(0));
}

TEST(SysExQueueList, EntriesKeepTheirIndexAndRepliesReachEveryQueue)
{
    SysExQueueList list;
    int32_t first = -1, second = -1, third = -1;
    SysExQueue* one = list.addNewQueue("SysExSending_QZ_%d", &first);
    SysExQueue* two = list.addNewQueue("SysExSending_QZ_%d", &second);
    ASSERT_TRUE(one && two);
    EXPECT_STREQ(one->name(), "SysExSending_QZ_1");
    EXPECT_STREQ(two->name(), "SysExSending_QZ_2");
    EXPECT_EQ(list.take(first), one);
    delete one;
    EXPECT_EQ(list.length(), 2);
    EXPECT_EQ(list.at(0), nullptr);
    EXPECT_EQ(list.take(first), nullptr);
    EXPECT_EQ(list.take(7), nullptr);

    SysExQueue* three = list.addNewQueue("SysExSending_QZ_%d", &third);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(third, 2);
    EXPECT_STREQ(three->name(), "SysExSending_QZ_3");

    const uint8_t reply[] = {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x08, 0xF7};
    EXPECT_EQ(list.pushToAll(reply, sizeof reply), 2);
    for (SysExQueue* queue : {two, three}) {
        queue->lock();
        ASSERT_EQ(queue->count(), 1);
        uint8_t* copy = queue->first();
        EXPECT_EQ(std::vector<uint8_t>(copy, copy + sizeof reply), std::vector<uint8_t>(reply, reply + sizeof reply));
        queue->unlock();
    }
}
