/*
 * Exercises the remote device between a mock host and both directions of system-exclusive traffic.
 * Knob values and keyboard requests go into the shared receiving queue, from which the fixture's
 * worker feeds a collector; replies pushed to the sending queues leave through the host on the
 * device's own worker. The mock host logs the calls it gets as text lines, which the tests
 * compare. The globals that attachHost depends on are set by the fixture first, and devices must
 * let go of the host before TearDown checks the reference counts.
 */
#include "extension/DAWInfo.h"
#include "extension/ExtensionThread.h"
#include "extension/IReceiver.h"
#include "extension/ModuleState.h"
#include "extension/QZ_HWRemote.h"
#include "extension/SysExQueue.h"
#include "extension/SysExQueueList.h"
#include "tests/support/Eventually.h"
#include "tests/support/mockhost/MockHostApplication.h"
#include "tests/support/mockhost/MockRemoteDeviceHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// How long a test waits for what a worker thread delivers: generous, so that
// a crowded machine does not fail it, yet bounded, so that a lost message
// fails the test instead of hanging it.
constexpr std::chrono::seconds kDeliveryTimeout{20};
constexpr int kDeliveryTimeoutMs = 20000;

// Stands in for the service at the receiving queue: keeps a copy of every
// message and frees the buffer, as the receiver owns it.
class MessageCollector : public IReceiver {
public:
    void receive(uint8_t* buffer) override
    {
        Bytes message;
        // No length comes with the buffer, so the copy runs up to and including the end byte F7,
        // and at most 512 bytes are read.
        for (size_t i = 0; i < 512; ++i) {
            message.push_back(buffer[i]);
            if (buffer[i] == 0xF7)
                break;
        }
        delete[] buffer;
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back(std::move(message));
        m_arrived.notify_all();
    }

    std::vector<Bytes> waitFor(size_t count)
    {
        // A time-out is not reported here: the caller gets whatever has arrived, so a lost message
        // shows as a failed comparison. The list is copied under the lock because the worker may
        // still be adding to it.
        std::unique_lock<std::mutex> guard(m_mutex);
        m_arrived.wait_for(guard, kDeliveryTimeout, [&] { return m_messages.size() >= count; });
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Bytes> m_messages;
};

// A host application "Veltra Crest" "Version 6.0.2" "Build 100" whose service
// has initialised, and a worker draining the receiving queue into a collector.
class RemoteDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This must come before a device attaches: attachHost refuses while hostApplication is
        // null, and its declarations depend on olderAssignCommand, which useHost sets.
        useHost(u"Veltra Crest", u"Version 6.0.2");
        hostApplication = &application;
        receiver = ExtensionThread::startReceiver(&collector, &receivingQueue());
        ASSERT_NE(receiver, nullptr);
    }

    void TearDown() override
    {
        // The worker is stopped first, since it calls into the collector, which goes away with the
        // fixture. The global pointer is cleared for the same reason: it points at a member.
        EXPECT_TRUE(ExtensionThread::stop(receiver));
        hostApplication = nullptr;
        EXPECT_EQ(host.references(), 1);
        EXPECT_EQ(host.mixer().references(), 1);
        EXPECT_EQ(host.mixer().subBank().references(), 1);
        EXPECT_EQ(application.references(), 1);
    }

    // What the service's host check does with the host's product information.
    void useHost(const char16_t* name, const char16_t* version)
    {
        application.setProduct(name, version, u"Build 100");
        olderAssignCommand = DAWInfo(&application.productInfo()).needsOlderAssignCommand();
    }

    // Sends a system-exclusive message from the keyboard through the host.
    void fromKeyboard(QZ_HWRemote& device, Bytes bytes, int32_t reportedLength = -1)
    {
        // A length of -1 lets the mock report the true size, as the note logged with 3 below
        // shows; another value, such as 7 for eight bytes, makes the host claim a different
        // length.
        HostMidiMessage message{std::move(bytes), true, reportedLength};
        device.onMidiMessage(&message);
    }

    MockHostApplication application;
    MockRemoteDeviceHost host;
    MessageCollector collector;
    ExtensionThread* receiver = nullptr;
};

std::vector<std::string> expectedDeclarations(const char* assignCategory)
{
    // These lines are the whole log of one attach, and their order counts. Only the category of
    // ASSIGN1 depends on the host. Commands and mappings are joined by name, so a command has to
    // be spelled alike in both lists.
    std::vector<std::string> lines = {
        "setCapability midi 1", "setCapability ftch 1", "setCapability wrng 24", "setCapability miex 1",
        "addCommands 11",
        "command ADD INST|AddTrack|Instrument",
        "command VSTi Win|Edit|Edit VST Instrument",
        "command VELTRA A|QZ|Open Browser",
        "command VELTRA B|Navigate|Toggle Selection",
        "command VELTRA A+B|Media|Reset Search",
        "command DEC|Preset|Previous",
        "command INC|Preset|Next",
        std::string("command ASSIGN1|") + assignCategory + "|Quantize",
        "command ASSGIN2|Edit|Delete",
        "command MUTE|Edit|Mute",
        "command SOLO|Edit|Solo",
    };
    const char* knobs[] = {"Knob1", "Knob2", "Knob3", "Knob4", "Knob5", "Knob6", "Knob7", "Knob8"};
    for (int i = 0; i < 8; ++i)
        lines.push_back(std::string("addControl ") + knobs[i] + "|0xB0|0|" + std::to_string(16 + i) + "|127|5");
    // Position gives the index that onControlValue takes: the eight knobs have 0 to 7, so Rewind
    // is 8, Play 12, VeltraA 14 and VeltraB 15. An entry inserted before these would shift the
    // indices used in the tests.
    const std::pair<const char*, int> buttons[] = {
        {"Rewind", 91},  {"FastFwd", 92}, {"Cycle", 86},   {"Stop", 93},          {"Play", 94},
        {"Record", 95},  {"VeltraA", 54}, {"VeltraB", 55}, {"Assign1", 56},       {"Assign2", 57},
        {"Mute", 58},    {"Solo", 59},    {"Add InstTrack", 60}, {"VSTi Window", 61}, {"Dec", 62},
        {"Inc", 63}};
    for (const auto& [name, number] : buttons)
        lines.push_back(std::string("addControl ") + name + "|0x90|0|" + std::to_string(number) + "|127|1");
    // In the second mode both Veltra buttons lead to VELTRA A+B, so the pair works whichever of
    // them is pressed first.
    const std::vector<std::string> banks = {
        "getBank Mixer",
        "addMode Default",
        "addMode Simultaneous Press",
        "mapCommand Default|Rewind|Transport|-1|rewind|0x200",
        "mapCommand Default|FastFwd|Transport|-1|forward|0x200",
        "mapCommand Default|Play|Transport|-1|start|0x201",
        "mapCommand Default|Stop|Transport|-1|stop|0x201",
        "mapCommand Default|Record|Transport|-1|record|0x301",
        "mapCommand Default|Cycle|Transport|-1|cycle|0x301",
        "addSubBank Function|User Function|0|-1|0",
        "mapFunction Default|VeltraA|VELTRA A|null",
        "mapFunction Default|VeltraB|VELTRA B|null",
        "mapFunction Default|Assign1|ASSIGN1|null",
        "mapFunction Default|Assign2|ASSGIN2|null",
        "mapFunction Default|Mute|MUTE|null",
        "mapFunction Default|Solo|SOLO|null",
        "mapFunction Default|VSTi Window|VSTi Win|null",
        "mapFunction Default|Add InstTrack|ADD INST|null",
        "mapFunction Default|Dec|DEC|null",
        "mapFunction Default|Inc|INC|null",
        "mapFunction Simultaneous Press|VeltraA|VELTRA A+B|null",
        "mapFunction Simultaneous Press|VeltraB|VELTRA A+B|null",
    };
    lines.insert(lines.end(), banks.begin(), banks.end());
    return lines;
}

} // namespace

TEST_F(RemoteDeviceTest, AttachDeclaresControlsCommandsAndBanksInOrder)
{
    auto* device = new QZ_HWRemote;
    ASSERT_TRUE(device->attachHost(&host));
    EXPECT_EQ(host.log().lines(), expectedDeclarations("Quantize Category"));
    EXPECT_TRUE(remoteAttached);
    EXPECT_TRUE(device->detachHost());
    EXPECT_EQ(device->release(), 0u);
}

TEST_F(RemoteDeviceTest, OlderHostGetsTheOlderAssignCommand)
{
    useHost(u"Ostrik", u"5.1.3");
    QZ_HWRemote device;
    ASSERT_TRUE(device.attachHost(&host));
    EXPECT_EQ(host.log().lines(), expectedDeclarations("MIDI"));
    device.detachHost();
}

TEST_F(RemoteDeviceTest, MissingBanksAreSkipped)
{
    // Attaching succeeds without the sub-bank, but the log ends at the request for it, with no
    // mapFunction lines.
    host.mixer().offerSubBank(false);
    QZ_HWRemote device;
    ASSERT_TRUE(device.attachHost(&host));
    std::vector<std::string> lines = host.log().lines();
    EXPECT_EQ(lines.back(), "addSubBank Function|User Function|0|-1|0");
    device.detachHost();

    host.log().clear();
    host.offerMixerBank(false);
    QZ_HWRemote other;
    ASSERT_TRUE(other.attachHost(&host));
    EXPECT_EQ(host.log().lines().back(), "getBank Mixer");
    other.detachHost();
}

TEST_F(RemoteDeviceTest, AttachRefusedBeforeTheServiceHasTheHostApplication)
{
    hostApplication = nullptr;
    // The queue list is shared by the whole test program and may hold entries from earlier tests,
    // so lengths are compared instead of expecting 0.
    const int32_t queues = sendingQueues().length();
    QZ_HWRemote device;
    EXPECT_FALSE(device.attachHost(&host));
    EXPECT_TRUE(host.log().lines().empty());
    EXPECT_EQ(sendingQueues().length(), queues);
    EXPECT_EQ(device.sendQueueIndex(), -1);
}

TEST_F(RemoteDeviceTest, KnobTurnsReachTheReceivingQueue)
{
    QZ_HWRemote device;
    ASSERT_TRUE(device.attachHost(&host));
    host.log().clear();
    // The message carries index and value as its last two data bytes: knob 3 at 65 becomes 03 41.
    EXPECT_TRUE(device.onControlValue(3, 65));
    EXPECT_TRUE(device.onControlValue(7, 0));
    EXPECT_EQ(collector.waitFor(2), (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x20, 0x03, 0x41, 0xF7},
                                                         {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x20, 0x07, 0x00, 0xF7}}));
    // Out of range for a knob message: the host's own mapping takes it.
    device.onControlValue(2, 128);
    // 128 is beyond the seven bits of a data byte, and 12 is Play, not a knob, although its value
    // would fit.
    device.onControlValue(12, 127);
    EXPECT_EQ(host.log().lines(), (std::vector<std::string>{"processControlValue 2 128", "processControlValue 12 127"}));
    device.detachHost();
}

TEST_F(RemoteDeviceTest, OnlyCompleteAcceptedRequestsReachTheReceiver)
{
    QZ_HWRemote device;
    ASSERT_TRUE(device.attachHost(&host));
    host.log().clear();

    Bytes tooLong(600, 0x00);
    tooLong[0] = 0xF0;
    tooLong[599] = 0xF7;
    struct Case {
        Bytes bytes;
        int32_t reportedLength;
    };
    const Case dropped[] = {
        {{0xF0, 0x41, 0x10, 0x7F, 0x09, 0x04, 0x05, 0xF7}, -1}, // foreign header
        {{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x02, 0x05, 0xF7}, -1}, // a reply, not a request
        {{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x04, 0x05}, -1},       // no end
        {{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x04, 0x05, 0xF7}, 7},  // its end lies beyond what the host holds
        {{0xF0, 0x43, 0xF7}, -1},                               // ends inside the header
        {tooLong, -1},
    };
    // The refused messages go in first and the accepted ones after them. The queue keeps the
    // order, so one wrongly let through would stand ahead of the two expected and fail the
    // comparison.
    for (const Case& c : dropped)
        fromKeyboard(device, c.bytes, c.reportedLength);
    // Leading bytes before F0 are skipped, trailing ones after F7 ignored.
    fromKeyboard(device, {0x00, 0xF0, 0x43, 0x10, 0x7F, 0x09, 0x04, 0x05, 0xF7, 0x99});
    fromKeyboard(device, {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x0C, 0xF7});

    EXPECT_EQ(collector.waitFor(2), (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x04, 0x05, 0xF7},
                                                         {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x0C, 0xF7}}));
    EXPECT_TRUE(host.log().lines().empty()) << "system-exclusive data never reaches the host's processing";

    // The false flag marks ordinary MIDI, which is handed to the host and logged with its length,
    // while the null message after it leaves no line.
    HostMidiMessage note{{0x90, 0x3C, 0x64}, false, -1};
    device.onMidiMessage(&note);
    device.onMidiMessage(nullptr);
    EXPECT_EQ(host.log().lines(), std::vector<std::string>{"processMidiMessage 3"});
    device.detachHost();
}

TEST_F(RemoteDeviceTest, RepliesLeaveThroughTheHostOnceAndOnlyReplies)
{
    QZ_HWRemote device;
    ASSERT_TRUE(device.attachHost(&host));
    const Bytes request{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x01, 0xF7};
    const Bytes reply{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x08, 0x01, 0x02, 0xF7};
    // The request goes in ahead of the reply, so once the reply has come out the request has had
    // its turn and was held back. At least 1 leaves room for other queues in the shared list.
    EXPECT_GE(sendingQueues().pushToAll(request.data(), static_cast<int32_t>(request.size())), 1);
    EXPECT_GE(sendingQueues().pushToAll(reply.data(), static_cast<int32_t>(reply.size())), 1);
    ASSERT_TRUE(host.waitForSysEx(1, kDeliveryTimeoutMs));
    // Detaching ends the worker before the sent messages are read, so a second copy could not
    // arrive after the comparison.
    device.detachHost();
    EXPECT_EQ(host.sentSysEx(), std::vector<Bytes>{reply});
    EXPECT_FALSE(device.send(request.data()));
}

TEST_F(RemoteDeviceTest, DeviceReleasedWhileItsWorkerIsStuckInTheHostIsNotFreedUnderIt)
{
    auto* device = new QZ_HWRemote;
    ASSERT_TRUE(device->attachHost(&host));
    // Fetched now because the list answers null for a device's index once it has detached.
    SysExQueue* queue = sendingQueues().at(device->sendQueueIndex());
    const Bytes reply{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x08, 0x01, 0x02, 0xF7};
    host.holdSends();
    // The second reply waits behind the stuck one and reaches send after the
    // device was released.
    queue->lock();
    for (int i = 0; i < 2; ++i)
        queue->append(new uint8_t[9]{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x08, 0x01, 0x02, 0xF7});
    queue->unlock();
    queue->signal();
    ASSERT_TRUE(host.waitUntilSending(kDeliveryTimeoutMs));

    // Twenty milliseconds let detachHost give up quickly on a worker that cannot finish while the
    // sends are held. The queue stays in use, so neither it nor the device may be freed under that
    // worker, even though release returns 0.
    device->setStopTimeout(20);
    EXPECT_TRUE(device->detachHost());
    EXPECT_TRUE(queue->inUse());
    EXPECT_EQ(device->release(), 0u);
    host.releaseSends();
    // The worker finishes on its own once the sends are let go, at a time the test cannot know,
    // hence the polling.
    EXPECT_TRUE(eventually([&] { return !queue->inUse(); }));
    EXPECT_EQ(host.sentSysEx(), std::vector<Bytes>{reply}) << "the host side was forgotten at detach";
}

TEST_F(RemoteDeviceTest, OutgoingQueuesAreNumberedByAttachAndNeverReused)
{
    QZ_HWRemote first, second, third;
    ASSERT_TRUE(first.attachHost(&host));
    ASSERT_TRUE(second.attachHost(&host));
    // Only differences are tested, since earlier tests may have used up numbers. Names count from
    // 1 and indices from 0: if first has index 4, second has 5 and is called SysExSending_QZ_6.
    const int32_t firstIndex = first.sendQueueIndex();
    EXPECT_EQ(second.sendQueueIndex(), firstIndex + 1);
    EXPECT_EQ(std::string(sendingQueues().at(second.sendQueueIndex())->name()),
              "SysExSending_QZ_" + std::to_string(firstIndex + 2));
    first.detachHost();
    EXPECT_EQ(sendingQueues().at(firstIndex), nullptr);
    ASSERT_TRUE(third.attachHost(&host));
    EXPECT_EQ(third.sendQueueIndex(), firstIndex + 2);
    EXPECT_EQ(std::string(sendingQueues().at(third.sendQueueIndex())->name()),
              "SysExSending_QZ_" + std::to_string(firstIndex + 3));
    second.detachHost();
    third.detachHost();
}

TEST_F(RemoteDeviceTest, VeltraButtonsAloneAndTogether)
{
    QZ_HWRemote device;
    ASSERT_TRUE(device.attachHost(&host));
    host.log().clear();

    // VeltraA alone: its own function fires on release.
    device.onControlValue(14, 127);
    // The test plays the host here: the device asks for a mode with setMode, and onModeChanged
    // confirms it.
    device.onModeChanged("Simultaneous Press");
    device.onControlValue(14, 0);
    device.onModeChanged("Default");
    // The press was kept back until the release showed that no partner had come. Default is
    // requested before both values are passed on, because in the other mode VeltraA is mapped to
    // VELTRA A+B.
    EXPECT_EQ(host.log().lines(),
              (std::vector<std::string>{"setMode Simultaneous Press", "setMode Default", "processControlValue 14 127",
                                        "processControlValue 14 0"}));

    // VeltraA held, VeltraB pressed: the pair's function fires once.
    host.log().clear();
    device.onControlValue(14, 127);
    device.onModeChanged("Simultaneous Press");
    device.onControlValue(15, 127);
    device.onControlValue(15, 0);
    device.onControlValue(14, 0);
    device.onModeChanged("Default");
    // VeltraB passes straight through in the paired mode, and VeltraA's own press and release are
    // swallowed, so VELTRA A does not fire as well.
    EXPECT_EQ(host.log().lines(),
              (std::vector<std::string>{"setMode Simultaneous Press", "processControlValue 15 127",
                                        "processControlValue 15 0", "setMode Default"}));
    device.onModeChanged(nullptr);
    device.detachHost();
}

TEST_F(RemoteDeviceTest, PassThroughCallsAndInterfaces)
{
    auto* device = new QZ_HWRemote;
    EXPECT_FALSE(device->query6(nullptr)) << "no host attached yet";
    ASSERT_TRUE(device->attachHost(&host));
    host.log().clear();
    EXPECT_TRUE(device->query6(nullptr));
    EXPECT_TRUE(device->query8(nullptr));
    int subject = 0;
    // A null subject is dropped, so only the second call reaches the host.
    device->notify16(nullptr, 1, 2);
    device->notify16(&subject, 3, 4);
    EXPECT_EQ(host.log().lines(), (std::vector<std::string>{"query6", "query8", "notify16 3 4"}));

    void* answer = nullptr;
    EXPECT_EQ(device->queryInterface(IPluginBase::iid.data(), &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<IHWRemote*>(device));
    device->release();
    EXPECT_EQ(device->queryInterface(IHostContext::iid.data(), &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    // Released while still attached: the device stops its worker itself.
    EXPECT_EQ(device->release(), 0u);
}
