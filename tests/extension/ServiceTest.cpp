/*
 * Drives the extension's service through a mock host, from initialisation to release, and reads
 * what it would send to the keyboard. Requests enter either straight through the service's receive
 * or through the global receiving queue, which a worker thread empties into the service. Idle
 * calls then process them, and the replies land in the fixture's outgoing queue. Reading replies
 * empties that queue, so a test that wants a clean start reads and discards them first. Because
 * the fixture's teardown checks that references, registrations and lists are all given back, each
 * test also checks cleanup.
 */
#include "tests/support/Eventually.h"
#include "tests/extension/ServiceFixture.h"

#include "extension/host/ServiceHandlers.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using ServiceTest = ServiceFixture;

TEST_F(ServiceTest, AnswersItsHostInterfacesOnly)
{
    struct Case {
        const FUID& iid;
        bool answered;
    };
    const Case cases[] = {
        {FUnknown::iid, true},       {IPluginBase::iid, true},    {IIdleHandler::iid, true},
        {IProjectNotification::iid, true}, {IActionHandler::iid, true}, {IDependent::iid, true},
        {ICommandService::iid, false},
    };
    for (const Case& c : cases) {
        // Starts as a non-null dummy so that a refused interface is seen to set the pointer to
        // null, not merely to leave it untouched.
        void* object = reinterpret_cast<void*>(1);
        const tresult result = service->queryInterface(c.iid.data(), &object);
        EXPECT_EQ(result == kResultOk, c.answered);
        EXPECT_EQ(object != nullptr, c.answered);
        if (object)
            static_cast<FUnknown*>(object)->release();
    }
    void* idleHandler = nullptr;
    service->queryInterface(IIdleHandler::iid.data(), &idleHandler);
    void* base = nullptr;
    service->queryInterface(IPluginBase::iid.data(), &base);
    // All interfaces share one count: 1 from creation, 1 for each of the two queries above and 1
    // for this addRef make 4. The three releases below bring it back to the 1 that the teardown
    // gives up.
    EXPECT_EQ(static_cast<FUnknown*>(static_cast<IIdleHandler*>(idleHandler))->addRef(), 4u);
    static_cast<IIdleHandler*>(idleHandler)->release();
    static_cast<IIdleHandler*>(idleHandler)->release();
    static_cast<IPluginBase*>(base)->release();
}

TEST_F(ServiceTest, RefusesHostsItDoesNotSupport)
{
    struct Case {
        const char* label;
        std::optional<std::u16string> name, version, build;
        bool productInfo;
    };
    const Case cases[] = {
        {"older edition", u"Veltra NL 5", u"5.5.0", u"Build 7", true},
        {"version without a sub number", u"Veltra Crest", u"6.5", u"Build 7", true},
        {"version 4", u"Veltra", u"4.2.1", u"Build 7", true},
        {"no product information", u"Veltra", u"6.0.0", u"Build 7", false},
    };
    // The same service is tried with every row, so a refusal must leave nothing registered and no
    // host stored, or the next row would start from a half-initialised state.
    for (const Case& c : cases) {
        app.setProduct(c.name, c.version, c.build);
        app.offerProductInfo(c.productInfo);
        EXPECT_EQ(service->initialize(app.unknown()), kResultFalse) << c.label;
        EXPECT_EQ(hostApplication.load(), nullptr) << c.label;
        EXPECT_TRUE(studio.idle.handlers().empty()) << c.label;
        EXPECT_TRUE(studio.projects.notifications().empty()) << c.label;
    }
}

TEST_F(ServiceTest, StartsOnTheFirstIdleCallAfterARemoteDeviceAttached)
{
    ASSERT_EQ(service->initialize(app.unknown()), kResultOk);
    // Initialising stores the host and registers for idle calls and project notifications; the
    // receiver and the command wait for a later idle call.
    EXPECT_EQ(hostApplication.load(), static_cast<IHostContext*>(&app));
    EXPECT_EQ(studio.idle.handlers().size(), 1u);
    EXPECT_EQ(studio.projects.notifications().size(), 1u);

    // A request that arrives before the receiver runs waits in the receiving queue.
    auto* early = new uint8_t[512]();
    const Bytes request = keyboardMessage(CommandSet::kRequestKnobName, std::string(1, '\x02'));
    std::memcpy(early, request.data(), request.size());
    // The queue takes over the buffer, which is why the test doesn't free it.
    receivingQueue().push(early);

    // However many idle calls come, nothing starts while no remote device is attached.
    idle(3);
    EXPECT_FALSE(service->isReceiverRunning());
    EXPECT_TRUE(commands.commands().empty());

    remoteAttached = true;
    idle();
    EXPECT_TRUE(service->isReceiverRunning());
    ASSERT_EQ(commands.commands().size(), 1u);
    EXPECT_EQ(commands.commands()[0], MockCommandService::Command("QZ", "Open Browser"));
    EXPECT_EQ(commands.handlers().size(), 1u);

    // The worker hands the waiting request over; an idle call answers it.
    std::vector<Bytes> answers;
    // The worker runs on its own thread, so the number of idle calls needed isn't fixed. The
    // deadline makes a lost request fail the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answers.empty() && std::chrono::steady_clock::now() < deadline) {
        idle();
        answers = repliesOf(CommandSet::kKnobName);
        if (answers.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(answers.size(), 1u);
    // Five header bytes and the command come first, so index 6 is the first payload byte: the knob
    // number from the request.
    EXPECT_EQ(answers[0][6], 2);
}

TEST_F(ServiceTest, TerminateWaitsForTheHostsPermissionThenUndoesEverything)
{
    start();
    // A refused terminate has to change nothing, since the host goes on using the service:
    // receiver, command, idle handler and host pointer all stay.
    state.setCanTerminate(false);
    EXPECT_EQ(service->terminate(), kResultFalse);
    EXPECT_TRUE(service->isReceiverRunning());
    EXPECT_EQ(commands.commands().size(), 1u);
    EXPECT_EQ(studio.idle.handlers().size(), 1u);
    EXPECT_NE(hostApplication.load(), nullptr);

    state.setCanTerminate(true);
    // The teardown calls terminate again, so this test also runs it on a service that is already
    // terminated.
    EXPECT_EQ(service->terminate(), kResultOk);
    EXPECT_FALSE(service->isReceiverRunning());
    EXPECT_TRUE(commands.commands().empty());
    EXPECT_TRUE(commands.handlers().empty());
    EXPECT_TRUE(studio.idle.handlers().empty());
    EXPECT_TRUE(studio.projects.notifications().empty());
    EXPECT_EQ(hostApplication.load(), nullptr);
}

TEST_F(ServiceTest, OpenBrowserCommandPicksTheBrowserOfTheSelection)
{
    start();
    struct Case {
        const char* category;
        const char* command;
        bool checkOnly;
        tresult result;
    };
    // Category and command are compared with case, so "qz" and "Open browser" are refused. The
    // last row is accepted, but as a mere check it must not open anything.
    const Case refused[] = {
        {"qz", "Open Browser", false, kResultFalse},
        {"QZ", "Open browser", false, kResultFalse},
        {"Preset", "Open Browser", false, kResultFalse},
        {"QZ", "Open Browser", true, kResultOk},
    };
    for (const Case& c : refused)
        EXPECT_EQ(commands.invoke(c.category, c.command, c.checkOnly), c.result) << c.category << "/" << c.command;
    EXPECT_TRUE(commands.executed().empty());

    // Nothing selected: the track preset browser.
    EXPECT_EQ(commands.invoke("QZ", "Open Browser", false), kResultOk);
    // An instrument channel with its instrument: the instrument's preset browser.
    studio.selectTrack(*studio.synthTrack);
    // The selection is read during idle calls, so these must run before the command is invoked
    // again.
    activateProject();
    EXPECT_EQ(commands.invoke("QZ", "Open Browser", false), kResultOk);
    // An audio channel has no instrument.
    studio.selectTrack(*studio.audioTrack);
    idle(2);
    EXPECT_EQ(commands.invoke("QZ", "Open Browser", false), kResultOk);

    // Lists the host commands that the three accepted calls led to, in order; the refused calls
    // and the check add nothing.
    const std::vector<MockCommandService::Command> expected = {
        {"Project", "Track Preset: Open Browser"},
        {"Preset", "Open Browser"},
        {"Project", "Track Preset: Open Browser"},
    };
    EXPECT_EQ(commands.executed(), expected);
}

TEST_F(ServiceTest, SendsTheTrackNameOfEachNewSelectionAtTheNextIdleCall)
{
    start();
    studio.selectTrack(*studio.synthTrack);
    activateProject();
    auto names = repliesOf(CommandSet::kTrackName);
    // Several idle calls ran while the project was activated, yet the name went out once.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].size(), size_t(CommandSet::kTrackNameLength));
    // The name field is 12 bytes wide and a longer name is cut there. The two names below have 11
    // letters, so one zero byte fills each.
    EXPECT_EQ(payload(names[0], 6, 12), "CalyraSonicS");

    struct Case {
        MockProjectNode* track;
        std::string name;
    };
    const Case cases[] = {
        {studio.audioTrack, field("Audio Track", 12)},
        {studio.midiTrack, field("CalyraSonic", 12)},
    };
    for (const Case& c : cases) {
        studio.selectTrack(*c.track);
        idle();
        names = repliesOf(CommandSet::kTrackName);
        ASSERT_EQ(names.size(), 1u) << c.name;
        EXPECT_EQ(payload(names[0], 6, 12), c.name);
    }
    // The same selection stays quiet.
    idle(3);
    EXPECT_TRUE(repliesOf(CommandSet::kTrackName).empty());
}

TEST_F(ServiceTest, KnobTurnIsQueuedByOneIdleCallAndAppliedByTheNext)
{
    start();
    studio.selectTrack(*studio.synthTrack);
    activateProject();
    // The payload holds eight records of nine characters, 72 in all, one for each knob. The first
    // binds knob 0 to the channel's volume.
    receive(keyboardMessage(CommandSet::kAssignments, "100001025" + repeat("200000000", 7)));
    idle();
    MockParameter* volume = studio.synthChannel->parameter("volume");
    ASSERT_EQ(service->knob(0).name, "Volume");
    // Discards what the assignment sent, so that later counts cover the turn and the request
    // alone.
    replies();

    // The explicit length keeps the leading zero byte, which would otherwise end the string. The
    // bytes mean knob 0 turned by 3.
    receive(keyboardMessage(CommandSet::kKnobTurn, std::string("\x00\x03", 2)));
    idle();
    // The first idle call just queues the turn, so the volume is still 512; the second applies it,
    // giving 512 + 3 = 515, and opens an edit gesture.
    EXPECT_EQ(volume->value(), 512);
    // A request that arrives now waits while the turn is applied.
    receive(keyboardMessage(CommandSet::kRequestKnobName, std::string(1, '\x00')));
    idle();
    EXPECT_EQ(volume->value(), 515);
    EXPECT_TRUE(volume->isEditing());
    EXPECT_TRUE(repliesOf(CommandSet::kKnobName).empty());
    // The turn took up the previous idle call, so the waiting request is answered in this one.
    idle();
    EXPECT_EQ(repliesOf(CommandSet::kKnobName).size(), 1u);

    // The gesture ends on the first idle call two seconds after the turn.
    studio.idle.advance(1999);
    idle();
    EXPECT_TRUE(volume->isEditing());
    studio.idle.advance(1);
    idle();
    EXPECT_FALSE(volume->isEditing());
}

TEST_F(ServiceTest, NothingSelectedIsSentOnceUntilTheKeyboardAsksForAllValues)
{
    start();
    for (MockProjectNode* track : {studio.synthTrack, studio.midiTrack, studio.audioTrack})
        track->setSelected(false);
    // Deselecting the tracks isn't enough, because the mixer's choice would step in; -1 takes that
    // away too.
    studio.mixer->parameter("selected")->setCurrentListIndex(-1);
    activateProject();
    EXPECT_EQ(repliesOf(CommandSet::kAllKnobNames).size() + repliesOf(CommandSet::kAllKnobValues).size(), 0u);

    // The project goes away: bindings and selection are cleared, and the
    // keyboard hears of it once.
    studio.projects.deactivate(studio.project.unknown());
    // Both messages are sent during the deactivation itself, names before values, without an idle
    // call.
    auto sent = replies();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][5], CommandSet::kAllKnobNames);
    EXPECT_EQ(sent[1][5], CommandSet::kAllKnobValues);
    studio.projects.activate(studio.project.unknown());
    studio.projects.deactivate(studio.project.unknown());
    // The keyboard already knows that nothing is selected, so going through the same change again
    // is silent.
    EXPECT_TRUE(replies().empty());

    // Asking for all values also makes the service forget that it has told the keyboard, so the
    // next deactivation sends both messages again.
    receive(keyboardMessage(CommandSet::kRequestAllKnobValues));
    idle(3);
    EXPECT_EQ(repliesOf(CommandSet::kAllKnobValues).size(), 1u);
    studio.projects.activate(studio.project.unknown());
    studio.projects.deactivate(studio.project.unknown());
    EXPECT_EQ(replies().size(), 2u);
}

TEST_F(ServiceTest, MessagesWaitWhileTheMixerCannotBeAttached)
{
    start();
    // Without the object tree the mixer can't be found, and requests stay queued through any
    // number of idle calls instead of being answered or dropped.
    app.withdraw(IHostObjectTree::iid);
    studio.projects.activate(studio.project.unknown());
    receive(keyboardMessage(CommandSet::kRequestKnobName, "\x04"));
    idle(5);
    EXPECT_TRUE(replies().empty());

    app.offer<IHostObjectTree>(&studio.tree);
    // This idle call is spent on attaching the mixer; the one after it gets to the queued request.
    idle();
    EXPECT_TRUE(repliesOf(CommandSet::kKnobName).empty()) << "the attach takes the whole idle call";
    idle();
    EXPECT_EQ(repliesOf(CommandSet::kKnobName).size(), 1u);

    // Left unprocessed: the service frees it when it is destroyed.
    receive(keyboardMessage(CommandSet::kRequestKnobName, "\x04"));
}

TEST_F(ServiceTest, ReleasedWhileItsReceiverRunsStopsTheReceiverFirst)
{
    // Started by an idle call but never initialised or terminated.
    remoteAttached = true;
    // Called directly, because a service that was never initialised isn't registered with the
    // host's idle service.
    service->onIdle();
    ASSERT_TRUE(service->isReceiverRunning());
    EXPECT_EQ(service->release(), 0u);
    // Tells the teardown to skip its own terminate and release, which would touch the freed
    // service.
    service = nullptr;

    // What the keyboard sends afterwards stays queued instead of reaching the freed service.
    auto* late = new uint8_t[512]();
    const Bytes request = keyboardMessage(CommandSet::kRequestAllKnobNames);
    std::memcpy(late, request.data(), request.size());
    receivingQueue().push(late);
    // Gives a receiver that was wrongly left running time to take the buffer, which the count
    // below would then show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    receivingQueue().lock();
    EXPECT_EQ(receivingQueue().count(), 1);
    // The receiving queue is global and outlives this test, so the buffer is taken out and freed
    // here; otherwise a later test's receiver would get it.
    uint8_t* left = receivingQueue().first();
    receivingQueue().removeFirst();
    receivingQueue().unlock();
    delete[] left;
}

// A service whose receiver stays inside receive until the test lets it go, as
// one blocked behind a long idle call would.
class HeldReceiverService : public QZ_HKI {
public:
    // Runs on the worker thread. It signals its arrival, waits for the test's permission, then
    // passes the buffer to the real receive; delivered is set last, once the service's own members
    // have been used.
    void receive(uint8_t* buffer) override
    {
        entered = true;
        while (!letGo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QZ_HKI::receive(buffer);
        delivered = true;
    }

    // Atomic because the worker and the test thread read and write them without a lock.
    std::atomic<bool> entered{false};
    std::atomic<bool> letGo{false};
    std::atomic<bool> delivered{false};
};

TEST_F(ServiceTest, ReleasedWhileItsReceiverIsStuckStaysAllocatedForIt)
{
    auto* held = new HeldReceiverService;
    // A short time-out keeps the release below from waiting long for a receiver that can't end
    // yet.
    held->setStopTimeout(20);
    remoteAttached = true;
    held->onIdle();
    ASSERT_TRUE(held->isReceiverRunning());

    auto* request = new uint8_t[512]();
    const Bytes bytes = keyboardMessage(CommandSet::kRequestAllKnobNames);
    std::memcpy(request, bytes.data(), bytes.size());
    receivingQueue().push(request);
    // Releasing before the worker is inside receive would let it stop normally, and the case under
    // test would not arise.
    ASSERT_TRUE(eventually([&] { return held->entered.load(); }));

    // The receiver does not end in time and is let go; the service must stay
    // allocated, since the receiver still delivers into it (the sanitizer build
    // reports a use after free otherwise).
    EXPECT_EQ(held->release(), 0u);
    // Uses the service after its last reference is gone, which is valid just because the stuck
    // receiver kept it allocated.
    held->letGo = true;
    EXPECT_TRUE(eventually([&] { return held->delivered.load(); }));
}

TEST_F(ServiceTest, RequestsFromAnotherThreadAreAllAnsweredWhileIdleCallsRun)
{
    start();
    constexpr int kRequests = 300;
    // Pushes to the receiving queue rather than calling the service, so each request passes
    // through the worker thread while this thread makes idle calls.
    std::thread keyboard([] {
        for (int i = 0; i < kRequests; ++i) {
            const Bytes request = keyboardMessage(CommandSet::kRequestKnobName, std::string(1, char(i % 8)));
            auto* buffer = new uint8_t[512]();
            std::memcpy(buffer, request.data(), request.size());
            receivingQueue().push(buffer);
        }
    });
    std::vector<int> answeredPerKnob(8, 0);
    int answered = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answered < kRequests && std::chrono::steady_clock::now() < deadline) {
        idle();
        for (const Bytes& reply : repliesOf(CommandSet::kKnobName)) {
            ++answered;
            // The remainder keeps the index within the eight counters even if a reply carries a
            // wrong knob number.
            ++answeredPerKnob[reply[6] % 8];
        }
    }
    // A joinable thread must be joined before it is destroyed, also when the deadline ended the
    // loop.
    keyboard.join();
    EXPECT_EQ(answered, kRequests);
    // 300 requests over 8 knobs are 37 each with 4 left over, so knobs 0 to 3 expect 38 answers
    // and knobs 4 to 7 expect 37.
    for (int knob = 0; knob < 8; ++knob)
        EXPECT_EQ(answeredPerKnob[knob], kRequests / 8 + (knob < kRequests % 8 ? 1 : 0)) << knob;
}

TEST_F(ServiceTest, RemovingTheActiveProjectDropsBindingsAndWatchesAndTellsTheKeyboard)
{
    start();
    studio.selectTrack(*studio.synthTrack);
    activateProject();
    receive(keyboardMessage(CommandSet::kAssignments, "100001025" + repeat("200000000", 7)));
    idle();
    // Makes sure there is a binding and at least one watch to lose; without them the checks after
    // the removal would prove nothing.
    ASSERT_TRUE(service->knob(0).controller.isBound());
    ASSERT_GT(studio.updates.registrationCount(), 0);
    replies();

    studio.projects.remove(studio.project.unknown());
    // No idle call runs after the removal, so bindings and watches must be gone by the time the
    // notification returns.
    EXPECT_FALSE(service->knob(0).controller.isBound());
    EXPECT_EQ(studio.updates.registrationCount(), 0) << "the mixer, its selection and the knobs are no longer watched";
    const auto sent = replies();
    ASSERT_EQ(sent.size(), 2u);
    // The whole message is compared: eight names of 24 zero bytes, 192 in all, and then eight
    // values of 8 zero bytes, 64 in all.
    EXPECT_EQ(sent[0], keyboardMessage(CommandSet::kAllKnobNames, std::string(8 * 24, '\0')));
    EXPECT_EQ(sent[1], keyboardMessage(CommandSet::kAllKnobValues, std::string(8 * 8, '\0')));
}

} // namespace
