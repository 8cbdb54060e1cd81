// The service following the host's selection and binding the keyboard's
// knobs, driven through idle calls on the mock host.
#include "extension/CommonBase_HKI.h"
#include "extension/HostLookup.h"
#include "extension/HostText.h"
#include "extension/ModuleState.h"
#include "extension/host/IHostParameter.h"
#include "tests/support/mockhost/MockStudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Sent = std::vector<std::string>;

// The device-independent service with its replies recorded instead of sent.
class RecordingService : public CommonBase_HKI {
public:
    // Messages do not go through this dispatcher in these tests; the fixture calls onAssignments
    // and onKnobValue directly, so it can stay empty.
    void processMessage(const uint8_t*) override {}
    bool isHostSupported(FUnknown*) override { return true; }
    void registerActions() override {}
    void unregisterActions() override {}
    // Each recorded reply is one short text, with the knob number or track name appended.
    // Comparing the whole vector therefore checks order and count as well as content: an extra or
    // repeated reply fails the test.
    void sendKnobNames() override { sent.push_back("names"); }
    void sendKnobValues() override { sent.push_back("values"); }
    void sendKnobName(int knob) override { sent.push_back("name " + std::to_string(knob)); }
    void sendKnobValue(int knob) override { sent.push_back("value " + std::to_string(knob)); }
    void sendTrackName(const std::string& name) override { sent.push_back("track " + name); }
    // Not recorded, so an expected reply list says nothing about instrument numbers.
    void sendInstrumentNumber() override {}

    // Grows from SetUp on, where the first selection already adds a track name. Tests clear it
    // just before the step they examine, so that earlier replies do not mix in.
    Sent sent;
};

// Builds one assignment message from groups of nine characters, copied as plain character codes.
// The end byte is a parameter so that a test can send a message that is not properly closed.
std::vector<uint8_t> assignments(const std::vector<std::string>& groups, uint8_t last = 0xF7)
{
    // A knob turn begins with the same five bytes; the sixth tells them apart, 0x01 here and 0x20
    // in turnKnob.
    std::vector<uint8_t> message = {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x01};
    for (const std::string& group : groups)
        message.insert(message.end(), group.begin(), group.end());
    // With eight groups the end byte lands at index 6 + 8 * 9 = 78, and the rest of the 512 bytes
    // stays zero.
    message.push_back(last);
    message.resize(512, 0); // the remote device hands over zero-filled buffers
    return message;
}

const std::vector<std::string> kNoAssignments(8, "200000000");

// Gives every test a fresh mock studio and a service that has already taken up the active project.
// A test changes the host, lets the service notice through deliver() or idle calls, then reads the
// result from bound(), names() and the recorded replies.
class KnobBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be set before the first idle call below, which starts the receiver for an
        // attached device.
        remoteAttached = true;
        // The fixture keeps the reference created here and gives it back with release() in
        // TearDown.
        service = new RecordingService;
        ASSERT_EQ(service->initialize(studio.context.unknown()), kResultOk);
        studio.idle.idle(); // the first idle after an attached remote device starts the receiver
        // Activation and the idle calls after it make the service read the current selection, so
        // each test starts with a channel chosen but no knob assigned.
        studio.projects.activate(studio.project.unknown());
        settle();
    }

    void TearDown() override
    {
        // The project is deactivated before the watches are counted and the service is terminated
        // afterwards. The order matters: it shows that losing the project is enough to drop the
        // watches, without help from terminate().
        studio.projects.deactivate(studio.project.unknown());
        EXPECT_EQ(studio.updates.registrationCount(), 0) << "a watch was left behind";
        EXPECT_EQ(service->terminate(), kResultOk);
        service->release();
        // Checked after the service has been released, when no binding or selection of its own can
        // still account for a reference.
        EXPECT_EQ(studio.tree.outstandingReferences(), 0) << "a host parameter was not released";
        EXPECT_EQ(MockHostList::liveCount(), 0);
    }

    // Idle calls until one finds nothing to do.
    void settle()
    {
        // The count is fixed at six and the loop does not stop early. Idle calls do not move the
        // mock clock, so settling never ends an open edit by itself.
        for (int i = 0; i < 6; ++i)
            studio.idle.idle();
    }

    // Bindings are made during this call, so tests read bound() and names() right after it without
    // an idle call. The first character of a group chooses its kind: 0 takes an instrument
    // parameter by number, 1 a mixer or quick control number, and 2 assigns nothing.
    void assign(const std::vector<std::string>& groups)
    {
        const std::vector<uint8_t> message = assignments(groups);
        service->onAssignments(message.data());
    }

    // Queues a turn that the next idle call applies. Small numbers turn up, and from 65 on they
    // turn down: 3 is three steps up, 65 one step down.
    void turnKnob(int knob, int turn)
    {
        const uint8_t message[] = {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x20, uint8_t(knob), uint8_t(turn), 0xF7};
        service->onKnobValue(message);
    }

    // Knobs with equal assignments share the binding of the first of them, so the parameter has to
    // be read from the owner. A knob that shares with no earlier one is its own owner. The result
    // is null when nothing is bound.
    IHostParameter* bound(int knob) const
    {
        return service->knob(service->knob(knob).owner).controller.boundParameter();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> shown;
        // Read through the owner as in bound(), so that a sharing knob shows the name of the
        // binding it uses.
        for (int k = 0; k < 8; ++k)
            shown.push_back(service->knob(service->knob(k).owner).name);
        return shown;
    }

    // Looks for the folder among the channel's direct children and gives null if there is none.
    // Callers dereference the result at once, so pass a channel that has quick controls.
    MockParameter* quickControl(MockHostObject& channel, const std::string& name)
    {
        for (int32_t i = 0; i < channel.getChildCount(); ++i) {
            auto* child = static_cast<MockHostObject*>(channel.getChild(i));
            if (std::string(child->getIdentifier()) == "Quick Controls")
                return child->parameter(name);
        }
        return nullptr;
    }

    MockStudio studio;
    RecordingService* service = nullptr;
};

TEST_F(KnobBindingTest, SelectedInstrumentChannelBindsVolumePanParameterAndQuickControl)
{
    // Nothing selected in the project: the mixer's selected channel counts.
    EXPECT_EQ(service->sent, (Sent{"track CalyraSonicSE"}));
    // Set before the assignment because the destination's text becomes part of the knob's name,
    // giving "Q3:Cutoff".
    quickControl(*studio.synthChannel, "QDestination3")->setFixedText(u"Cutoff");

    assign({"100001025", "100004201", "000000007", "100000003", "200000000", "200000000", "200000000",
            "200000000"});
    EXPECT_EQ(names(), (std::vector<std::string>{"Volume", "Pan Left-Right", "Cutoff", "Q3:Cutoff", "*No Assign",
                                                 "*No Assign", "*No Assign", "*No Assign"}));
    EXPECT_EQ(bound(0), static_cast<IHostParameter*>(studio.synthChannel->parameter("volume")));
    ASSERT_NE(bound(1), nullptr);
    EXPECT_EQ(bound(1)->getIdentifier(), 4201);
    EXPECT_EQ(bound(2), static_cast<IHostParameter*>(studio.synthInstrument->parameter("cutoff")));
    EXPECT_EQ(bound(3), static_cast<IHostParameter*>(quickControl(*studio.synthChannel, "QuickControl3")));
    // Sharing applies to empty assignments too: knobs 4 to 7 carry the same group, so knob 4 owns
    // them all.
    for (int k = 5; k < 8; ++k)
        EXPECT_EQ(service->knob(k).owner, 4);
}

TEST_F(KnobBindingTest, KnobTurnOfThreeIsOneGestureEndedAfterThePause)
{
    assign({"200000000", "200000000", "100001025", "200000001", "200000000", "100001025", "200000000",
            "200000000"});
    ASSERT_EQ(service->knob(5).owner, 2); // the same assignment shares knob 2's binding
    MockParameter& volume = *studio.synthChannel->parameter("volume");
    service->sent.clear();

    turnKnob(5, 3);
    studio.idle.idle(); // applies the step
    // The volume starts at 512 and a slow turn counts one unit per step, so three steps give 515.
    EXPECT_EQ(volume.log(), (std::vector<std::string>{"begin", "set 515"}));
    studio.idle.idle(); // the host's change notification arrives before this call
    // One change of the shared parameter is reported for both knobs that use it, in knob order.
    EXPECT_EQ(service->sent, (Sent{"value 2", "value 5"}));

    // The pause is counted from the applied step and its limit is inclusive: the edit is still
    // open after 1999 and ends at 2000.
    studio.idle.advance(1999);
    studio.idle.idle();
    EXPECT_TRUE(volume.isEditing());
    studio.idle.advance(1);
    studio.idle.idle();
    // The final value is written once more after the edit has ended, hence the entry behind "end".
    EXPECT_EQ(volume.log(), (std::vector<std::string>{"begin", "set 515", "end", "normalized 515"}));

    // Turns down: 65 is one step down.
    turnKnob(2, 65);
    studio.idle.idle();
    EXPECT_EQ(volume.value(), 514);
}

TEST_F(KnobBindingTest, AssignmentParsingEdgeCases)
{
    // A mode character other than 0, 1 or 2 means no assignment.
    assign({"700000000", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    EXPECT_EQ(names(), std::vector<std::string>(8, "*No Assign"));
    // The unknown mode is reduced to the same empty assignment as the groups with 2, which is why
    // knob 0 owns the rest. Comparing the raw characters would have left knob 1 as their owner.
    for (int k = 1; k < 8; ++k)
        EXPECT_EQ(service->knob(k).owner, 0);

    // Without the final 0xF7 nothing is bound.
    const std::vector<uint8_t> unterminated = assignments(
        {"100001025", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000"},
        0x00);
    // The first group is valid and would bind the volume, so the unchanged name and the null
    // parameter show that the whole message was ignored.
    service->onAssignments(unterminated.data());
    EXPECT_EQ(service->knob(0).name, "*No Assign");
    EXPECT_EQ(bound(0), nullptr);

    // Unknown mixer numbers and missing identifiers are not found.
    assign({"100000099", "000012345", "100000009", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    EXPECT_EQ(names()[0], "*Not Found");
    EXPECT_EQ(names()[1], "*Not Found");
    EXPECT_EQ(names()[2], "*Not Found");
    turnKnob(0, 5);
    // A turn on an unbound knob is dropped rather than queued, so it cannot move a parameter bound
    // later.
    EXPECT_FALSE(service->knob(0).controller.hasPending());
}

TEST_F(KnobBindingTest, SelectingAnotherTrackClearsThenRebindsToItsChannel)
{
    assign({"100001025", "000000007", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    service->sent.clear();

    // A MIDI track whose output plays rack slot 2.
    studio.selectTrack(*studio.midiTrack);
    studio.idle.idle();
    // The old assignments are not carried over to the new channel. Names become empty, not "*No
    // Assign", and the knobs stay unbound until another assignment message arrives.
    EXPECT_EQ(bound(0), nullptr);
    EXPECT_EQ(names(), std::vector<std::string>(8, ""));
    EXPECT_EQ(service->sent, (Sent{"track CalyraSonic"}));

    assign({"100001025", "000000007", "100004201", "100004130", "200000000", "200000000", "200000000",
            "200000000"});
    // The same numbers now resolve through the MIDI track: the volume comes from its own channel,
    // the instrument parameter from the instrument its output plays.
    EXPECT_EQ(bound(0), static_cast<IHostParameter*>(studio.midiChannel->parameter("volume")));
    EXPECT_EQ(bound(1), static_cast<IHostParameter*>(studio.secondInstrument->parameter("cutoff")));
    EXPECT_EQ(bound(2), static_cast<IHostParameter*>(studio.midiChannel->parameter("pan")));
    EXPECT_EQ(names()[3], ""); // equaliser numbers name nothing on a MIDI channel

    // An audio track has no instrument.
    service->sent.clear();
    studio.selectTrack(*studio.audioTrack);
    settle();
    EXPECT_EQ(service->sent, (Sent{"track Audio Track"}));
    assign({"100001025", "000000007", "100004201", "100004130", "200000000", "200000000", "200000000",
            "200000000"});
    EXPECT_EQ(names()[0], "Volume");
    EXPECT_EQ(names()[1], "*Not Found");
    // Number 4201 finds its parameter in a different place on each kind of channel: directly on
    // the MIDI channel as "pan", but in the first child of the audio channel as "panX".
    EXPECT_EQ(bound(2), static_cast<IHostParameter*>(
                            static_cast<MockHostObject*>(studio.audioChannel->getChild(0))->parameter("panX")));
    EXPECT_EQ(names()[3], "*Not Found");
}

TEST_F(KnobBindingTest, SameTrackAtTheSamePlaceKeepsTheSelectionWithoutCallbacks)
{
    studio.selectTrack(*studio.synthTrack);
    settle();
    assign({"100001025", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    service->sent.clear();
    settle();
    // Reading an unchanged selection must have no effect. Treating it as new would send the track
    // name again and clear the knobs.
    EXPECT_TRUE(service->sent.empty());
    EXPECT_NE(bound(0), nullptr);
}

TEST_F(KnobBindingTest, RemovingTheSelectedTrackFallsBackToTheMixersSelection)
{
    studio.selectTrack(*studio.midiTrack);
    settle();
    assign({"100001025", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    ASSERT_EQ(bound(0), static_cast<IHostParameter*>(studio.midiChannel->parameter("volume")));
    service->sent.clear();

    studio.project.removeChild(*studio.midiTrack);
    // Cleared so that the studio no longer points at a node taken out of the project.
    studio.midiTrack = nullptr;
    settle();
    EXPECT_EQ(bound(0), nullptr);
    EXPECT_EQ(service->sent, (Sent{"track CalyraSonicSE"})); // the mixer's selected channel
}

TEST_F(KnobBindingTest, DestroyedMidiOutputClearsBindingsWithoutEndingTheEdit)
{
    studio.selectTrack(*studio.midiTrack);
    settle();
    assign({"100001025", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    MockParameter& volume = *studio.midiChannel->parameter("volume");
    turnKnob(0, 1);
    studio.idle.idle();
    ASSERT_TRUE(volume.isEditing());

    // The output parameter tells which instrument the track plays, so its loss makes the bindings
    // outdated. They are cleared while the notification is delivered, with no idle call in
    // between.
    studio.updates.destroyed(studio.midiChannel->parameter("output")->unknown());
    studio.deliver();
    EXPECT_EQ(bound(0), nullptr);
    // There is no "end" entry: the binding is dropped and its edit forgotten without another call
    // on the parameter.
    EXPECT_EQ(volume.log(), (std::vector<std::string>{"begin", "set 513"}));
}

TEST_F(KnobBindingTest, MixerChangesSearchAtOnceButItsDestructionDoesNot)
{
    assign({"100001025", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    // No idle call follows, so the service has not noticed this selection and knob 0 stays bound
    // to the earlier channel. Whether it becomes unbound below shows whether a notification
    // started a search.
    studio.selectTrack(*studio.audioTrack);

    studio.updates.destroyed(studio.mixer->unknown());
    studio.deliver();
    EXPECT_NE(bound(0), nullptr);

    studio.updates.changed(studio.mixer->unknown());
    studio.deliver();
    EXPECT_EQ(bound(0), nullptr);
}

TEST_F(KnobBindingTest, AssignmentForAnOutdatedInstrumentResetsTheKeyboardOnce)
{
    studio.selectTrack(*studio.midiTrack);
    settle();
    // The MIDI track now plays slot 1, but no notification has told the service yet.
    studio.midiChannel->parameter("output")->setFixedText(u"1 - Tonewheel");
    service->sent.clear();

    const std::vector<std::string> groups = {"000000007", "200000000", "200000000", "200000000",
                                             "200000000", "200000000", "200000000", "200000000"};
    assign(groups);
    assign(groups);
    // Two equal messages get one reset between them. A keyboard that answered the reset with the
    // same assignment would therefore not start an endless exchange.
    EXPECT_EQ(service->sent, (Sent{"names", "values"}));
    EXPECT_EQ(bound(0), nullptr);
}

TEST_F(KnobBindingTest, QuickControlFollowsItsDestinationsName)
{
    MockParameter& destination = *quickControl(*studio.synthChannel, "QDestination3");
    assign({"100000003", "100000003", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    EXPECT_EQ(names()[0], "Q3:"); // a quick control without destination
    service->sent.clear();

    destination.setFixedText(u"Resonance");
    // Changing the fixed text notifies nobody, so the test reports the change itself.
    studio.updates.changed(destination.unknown());
    studio.deliver();
    EXPECT_EQ(names()[0], "Q3:Resonance");
    EXPECT_EQ(service->knob(1).owner, 0);
    // The name is kept once, at the owner, but is sent for each knob that shows it. Values are not
    // sent because only the name changed.
    EXPECT_EQ(service->sent, (Sent{"name 0", "name 1"}));
}

TEST_F(KnobBindingTest, ProgramChangeOfCalyraOneRenamesItsKnobs)
{
    MockHostObject& instrument = *studio.synthInstrument;
    instrument.setDisplayName(u"CalyraOne");
    MockParameter& program = instrument.addParameter("bayProg", 50, u"Program", 0, 127, 0);
    // Without the handler, changeByHost would change the value but leave nothing for deliver() to
    // pass on.
    program.setUpdateHandler(&studio.updates);
    MockHostObject& programNames = instrument.addChild("0");
    // Repeats the name and number of the instrument's own cutoff parameter under another title,
    // which is how the two can be matched.
    programNames.addParameter("cutoff", 7, u"Bright Cutoff");
    // The instrument in the watched slot changed: the service looks again.
    studio.updates.changed(HostLookup::findObject(nullptr, studio.synthChannel, "Slot"));
    settle();
    assign({"000000007", "100001025", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    // The program's title is not used at binding time; it takes effect with the next program
    // change.
    ASSERT_EQ(names()[0], "Cutoff");
    service->sent.clear();

    program.changeByHost(3);
    studio.deliver();
    EXPECT_EQ(names()[0], "Bright Cutoff");
    EXPECT_EQ(names()[1], "Volume"); // not the instrument's
    EXPECT_EQ(service->sent, (Sent{"names"}));

    // Nothing changed: nothing sent.
    program.changeByHost(4);
    studio.deliver();
    // The program value did change, from 3 to 4, but the names read for it are the same as before,
    // so the keyboard needs no update.
    EXPECT_EQ(service->sent, (Sent{"names"}));
}

TEST_F(KnobBindingTest, InstrumentChannelWithAnEmptySlotKeepsTheKnobsOnThePreviousInstrument)
{
    MockHostObject& emptyChannel = studio.addChannel("Synth", u"Empty");
    MockProjectNode& emptyTrack = studio.project.addTrack(&emptyChannel);
    studio.selectTrack(*studio.synthTrack);
    settle();
    service->sent.clear();

    // Both flags are switched before the next idle call, so the service never sees two tracks
    // selected or none.
    studio.synthTrack->setSelected(false);
    emptyTrack.setSelected(true);
    settle();
    EXPECT_EQ(service->sent, (Sent{"track CalyraSonicSE"}));
    assign({"000000007", "100001025", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    EXPECT_EQ(bound(0), static_cast<IHostParameter*>(studio.synthInstrument->parameter("cutoff")));
    // The channel parameters stay with the previous instrument as well, so all knobs keep
    // referring to one channel.
    EXPECT_EQ(bound(1), static_cast<IHostParameter*>(studio.synthChannel->parameter("volume")));
}

TEST_F(KnobBindingTest, ProjectActivatedAgainFindsTheSameSelectionAnew)
{
    studio.selectTrack(*studio.synthTrack);
    settle();
    service->sent.clear();

    studio.projects.activate(studio.project.unknown());
    settle();
    // Unlike idle calls on an unchanged selection, activation starts afresh: the name is sent
    // again although the track is the same.
    EXPECT_EQ(service->sent, (Sent{"track CalyraSonicSE"}));
    assign({"100001025", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    EXPECT_EQ(bound(0), static_cast<IHostParameter*>(studio.synthChannel->parameter("volume")));
}

TEST_F(KnobBindingTest, InstrumentsWriteEnableIsWatchedOnceUntilTheHostDestroysIt)
{
    // Added after SetUp has read the selection, so the service can find it only when the selection
    // is read again below.
    MockParameter& writeEnable = studio.synthInstrument->addParameter("writeEnable", 90, nullptr);
    studio.selectTrack(*studio.synthTrack);
    settle();
    // The slot reports a change: the selection is read again, the watch stays single.
    studio.updates.changed(HostLookup::findObject(nullptr, studio.synthChannel, "Slot"));
    settle();
    EXPECT_EQ(studio.updates.dependentCount(writeEnable.unknown()), 1);
    // One reference belongs to the test's own tree and one to the service's watch. A second watch
    // would show up in both counts.
    EXPECT_EQ(writeEnable.references(), 2);

    studio.updates.destroyed(writeEnable.unknown());
    studio.deliver();
    EXPECT_EQ(studio.updates.dependentCount(writeEnable.unknown()), 0);
    EXPECT_EQ(writeEnable.references(), 1);
}

TEST_F(KnobBindingTest, AssignmentBeforeTheIdleCallTakesOverANewSelectionResetsTheKeyboard)
{
    // The host reports another channel selected in the mixer between idle calls.
    studio.selectInMixer(*studio.audioChannel);
    studio.deliver();
    service->sent.clear();

    assign({"100001025", "200000000", "200000000", "200000000", "200000000", "200000000", "200000000",
            "200000000"});
    // The notification alone makes the selection outdated, so the assignment is answered with a
    // reset and binds nothing. The new track's name follows with the idle calls.
    EXPECT_EQ(service->sent, (Sent{"names", "values"}));
    EXPECT_EQ(bound(0), nullptr);
    settle();
    EXPECT_EQ(service->sent, (Sent{"names", "values", "track Audio Track"}));
}

TEST_F(KnobBindingTest, DestroyedSlotOfTheSelectedChannelIsLookedUpAgainAtTheNextIdleCall)
{
    studio.selectTrack(*studio.synthTrack);
    settle();
    const std::vector<std::string> volumeOnFirstKnob = {"100001025", "200000000", "200000000", "200000000",
                                                        "200000000", "200000000", "200000000", "200000000"};
    assign(volumeOnFirstKnob);
    service->sent.clear();

    // The host replaces the instrument: the watched slot goes away while the track stays selected.
    studio.updates.destroyed(HostLookup::findObject(nullptr, studio.synthChannel, "Slot"));
    studio.deliver();
    // The notification clears the bindings at once, since they may refer to parts of the old
    // instrument; finding the new slot is left to the idle call.
    EXPECT_EQ(bound(0), nullptr);
    settle();
    EXPECT_EQ(service->sent, (Sent{"track CalyraSonicSE"}));
    assign(volumeOnFirstKnob);
    EXPECT_EQ(bound(0), static_cast<IHostParameter*>(studio.synthChannel->parameter("volume")));
}

} // namespace
