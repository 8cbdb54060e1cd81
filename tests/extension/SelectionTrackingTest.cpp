/*
 * Checks which track and channel the selection search settles on and which notifications it sends
 * when that choice changes. A recording subclass turns each callback into a short text such as
 * "+track Synth", so a test compares a whole sequence, order included. The fixture binds that
 * recorder to a mock studio; tests alter the studio, run a full search or the quicker check, and
 * compare the texts. What was selected before carries over from one step of a test to the next, so
 * the steps can't be reordered. The last test covers the monitor that watches the mixer.
 */
#include "extension/MixerMonitor.h"
#include "extension/ZSelectedNotification.h"
#include "extension/host/IDependent.h"
#include "extension/host/IHostTrack.h"
#include "tests/support/mockhost/MockStudio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Writes "-" for a deselection and "+" for a selection, followed by the kind and the channel's
// identifier. Tracks are named by their mixer channel too, so a track and its channel show the
// same name.
class RecordingSelection : public ZSelectedNotification {
public:
    explicit RecordingSelection(MockStudio& studio) : studio(studio) {}

    void onChannelDeselected(IHostObject* channel) override { calls.push_back("-channel " + nameOf(channel)); }
    void onTrackDeselected(IHostTrack* track) override { calls.push_back("-track " + nameOf(track->getMixerChannel())); }
    void onTrackSelected(IHostTrack* track) override { calls.push_back("+track " + nameOf(track->getMixerChannel())); }
    void onChannelSelected(IHostObject* channel) override { calls.push_back("+channel " + nameOf(channel)); }

    std::string nameOf(IHostObject* channel) const
    {
        // A track without a mixer channel gives null here and is recorded as "none".
        return channel ? std::string(channel->getIdentifier()) : std::string("none");
    }

    MockStudio& studio;
    Calls calls;
};

class SelectionTrackingTest : public ::testing::Test {
protected:
    SelectionTrackingTest() { selection.setSelectionHost(&studio.context); }

    // Runs one full search and returns just its own notifications. The log is emptied first, but
    // the selection held from earlier searches stays, so the result is the difference from the
    // previous state.
    Calls search()
    {
        selection.calls.clear();
        selection.findSelection();
        return selection.calls;
    }

    MockStudio studio;
    // Declared after the studio because it is built with a reference to it and must be destroyed
    // before it.
    RecordingSelection selection{studio};
};

TEST_F(SelectionTrackingTest, TrackFoundBySelectionOrBySelectedItem)
{
    EXPECT_EQ(search(), (Calls{"+channel Synth"})); // nothing selected: the mixer's choice

    studio.selectTrack(*studio.synthTrack); // inside a folder
    // The mixer's choice was already the Synth channel, so just the track is new and no channel
    // notification follows.
    EXPECT_EQ(search(), (Calls{"+track Synth"}));

    studio.synthTrack->setSelected(false);
    MockProjectNode& item = studio.audioTrack->addItem(true, true);
    // A full change runs in mirrored order: the old channel goes before the old track, then the
    // new track comes before the new channel.
    EXPECT_EQ(search(), (Calls{"-channel Synth", "-track Synth", "+track AudioChannel", "+channel AudioChannel"}));

    // A selected item whose own test fails, or a collection of another kind, selects nothing.
    item.setSelectionItem(false);
    EXPECT_EQ(search(), (Calls{"-channel AudioChannel", "-track AudioChannel", "+channel Synth"}));
    item.setSelectionItem(true);
    studio.audioTrack->itemCollection().kind = 0;
    // The item passes its test again, but the collection's kind is now wrong. The search ends at
    // the mixer's Synth channel as before, and an unchanged result sends nothing.
    EXPECT_EQ(search(), Calls{});
    // Every list the searches obtained from the host has been released.
    EXPECT_EQ(MockHostList::liveCount(), 0);
}

TEST_F(SelectionTrackingTest, BusyProjectUsesTheMixerAndNoProjectKeepsEverything)
{
    studio.selectTrack(*studio.midiTrack);
    EXPECT_EQ(search(), (Calls{"+track MidiChannel", "+channel MidiChannel"}));

    // The MIDI track stays selected, yet a busy project's tracks are not consulted, so the mixer's
    // choice wins and no track is reported.
    studio.project.setBusy(true);
    studio.selectInMixer(*studio.audioChannel);
    EXPECT_EQ(search(), (Calls{"-channel MidiChannel", "-track MidiChannel", "+channel AudioChannel"}));
    studio.project.setBusy(false);

    studio.projects.setActiveProject(nullptr);
    // With the service present but no active project, the search reports failure and leaves the
    // stored channel alone.
    EXPECT_FALSE(selection.findSelection());
    EXPECT_EQ(selection.selectedChannelPart(), static_cast<IHostObject*>(studio.audioChannel));

    // Without the project service the stored selection is dropped.
    studio.context.withdraw(IProjectService::iid);
    EXPECT_EQ(search(), (Calls{"-channel AudioChannel"}));
}

TEST_F(SelectionTrackingTest, QuickCheckSearchesOnlyWhenTheTrackMovedOrLostItsSelection)
{
    studio.selectTrack(*studio.midiTrack);
    // The first check has no track to verify, so it finds the MIDI track; its notifications are
    // dropped to leave an empty log for the quick check.
    selection.checkSelection();
    selection.calls.clear();

    selection.checkSelection();
    EXPECT_TRUE(selection.calls.empty());

    // A track added after it leaves it at its place.
    studio.project.addTrack(studio.audioChannel);
    selection.checkSelection();
    EXPECT_TRUE(selection.calls.empty());

    studio.midiTrack->setSelected(false);
    studio.audioTrack->setSelected(true);
    // The remembered track is still in its place but no longer selected, which is enough to start
    // a new search.
    selection.checkSelection();
    EXPECT_EQ(selection.calls,
              (Calls{"-channel MidiChannel", "-track MidiChannel", "+track AudioChannel", "+channel AudioChannel"}));
}

// While no track is selected every check searches the whole project; a track
// selected since then, at any depth or through one of its items, is found by
// the very next check and then kept by the quick check at its place.
TEST_F(SelectionTrackingTest, TrackSelectedWhileNoneWasIsFoundByTheNextCheck)
{
    for (int i = 0; i < 40; ++i)
        studio.project.addTrack(studio.audioChannel);
    MockProjectNode& last = studio.project.addTrack(studio.midiChannel);

    struct Case {
        const char* what;
        std::function<void()> select;
        Calls found;
    };
    // The folder row expects no channel change, since the mixer's choice already was Synth.
    const Case cases[] = {
        {"last of many", [&] { last.setSelected(true); }, {"-channel Synth", "+track MidiChannel", "+channel MidiChannel"}},
        {"inside a folder", [&] { studio.synthTrack->setSelected(true); }, {"+track Synth"}},
        {"through an item", [&] { studio.audioTrack->addItem(true, true); },
         {"-channel Synth", "+track AudioChannel", "+channel AudioChannel"}},
    };
    for (const Case& c : cases) {
        // A new recorder for each row starts with nothing stored, so the first check reports the
        // mixer's channel and the second stays silent.
        RecordingSelection fresh{studio};
        fresh.setSelectionHost(&studio.context);
        fresh.checkSelection();
        EXPECT_EQ(fresh.calls, (Calls{"+channel Synth"})) << c.what;
        fresh.calls.clear();
        fresh.checkSelection();
        EXPECT_TRUE(fresh.calls.empty()) << c.what;

        c.select();
        fresh.checkSelection();
        EXPECT_EQ(fresh.calls, c.found) << c.what;
        fresh.calls.clear();
        fresh.checkSelection();
        EXPECT_TRUE(fresh.calls.empty()) << c.what << ": the quick check lost the track";

        // Undoes all three ways of selecting, whichever row ran, because the next row's first
        // check expects no selected track.
        last.setSelected(false);
        studio.synthTrack->setSelected(false);
        studio.audioTrack->itemCollection().items.clear();
    }
    EXPECT_EQ(MockHostList::liveCount(), 0);
}

TEST_F(SelectionTrackingTest, MixerMonitorWatchesTheMixerAndItsSelectedParameter)
{
    // Lives on the stack, so the reference counting calls do nothing and return a constant.
    struct Listener : IDependent {
        tresult QZ_HOSTCALL queryInterface(const TUID, void**) override { return kNoInterface; }
        uint32_t QZ_HOSTCALL addRef() override { return 1; }
        uint32_t QZ_HOSTCALL release() override { return 1; }
        void QZ_HOSTCALL update(FUnknown*, int32_t) override { ++updates; }
        int updates = 0;
    } listener;

    {
        // The inner scope ends the monitor's life before the counts below are read.
        MixerMonitor monitor;
        ASSERT_TRUE(monitor.attach(&listener, &studio.context));
        monitor.watchMixer();
        monitor.watchSelected();
        EXPECT_TRUE(monitor.hasMixer());
        EXPECT_TRUE(monitor.isMixerChild(studio.audioChannel));
        EXPECT_FALSE(monitor.isMixerChild(studio.rack));
        studio.selectInMixer(*studio.midiChannel);
        // The parameter change reaches the listener when the studio delivers its pending updates.
        studio.deliver();
        EXPECT_EQ(listener.updates, 1);
        // One registration is for the mixer and one for its "selected" parameter.
        EXPECT_EQ(studio.updates.registrationCount(), 2);
    }
    // Destruction detaches and gives back the parameter.
    EXPECT_EQ(studio.updates.registrationCount(), 0);
    EXPECT_EQ(studio.tree.outstandingReferences(), 0);

    // Without a "Mixer" with a "selected" parameter the attach fails (and is retried later).
    MockHostContext bareHost;
    MockObjectTree bareTree;
    bareHost.offer<IHostObjectTree>(&bareTree);
    MixerMonitor monitor;
    EXPECT_FALSE(monitor.attach(&listener, &bareHost));
    // The first attach failed for want of a "Mixer"; this one exists but has no "selected"
    // parameter, so the second fails as well.
    bareTree.addChild("Mixer");
    EXPECT_FALSE(monitor.attach(&listener, &bareHost));
}

} // namespace
