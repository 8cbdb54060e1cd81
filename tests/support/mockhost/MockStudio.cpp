/*
 * Builds a complete fake host session in its constructor and gives tests helpers to extend it or
 * change its selection. The constructor works in stages: services, then mixer and rack, then
 * channels, then tracks, because later stages use the pointers set by earlier ones. Parameters are
 * handed one shared update handler, whose queue is emptied by deliver() or, through the hook set
 * on the idle service, before an idle call.
 */
#include "tests/support/mockhost/MockStudio.h"

namespace {

void addInstrumentParameters(MockHostObject& instrument, MockUpdateHandler& updates)
{
    instrument.addParameter("cutoff", 7, u"Cutoff", 0, 1, 0.5).setUpdateHandler(&updates);
    instrument.addParameter("resonance", 8, u"Resonance", 0, 1, 0.25).setUpdateHandler(&updates);
}

} // namespace

MockStudio::MockStudio()
{
    offerServices(context);
    // The hook captures this, so the studio must stay at one address for as long as the idle
    // service can run it.
    idle.setBeforeIdle([this] { updates.deliver(); });

    mixer = &tree.addChild("Mixer", u"Mixer");
    mixer->addParameter("selected", 1, u"Selected", 0, 10, 0).setUpdateHandler(&updates);
    // addRackInstrument appends to rack, so rack must be set before the two calls below, and their
    // order decides which instrument takes the first slot.
    rack = &tree.addChild("VST Mixer").addChild("VST Instruments");
    firstInstrument = &addRackInstrument(u"Tonewheel");
    secondInstrument = &addRackInstrument(u"Calyra Sonic");

    synthChannel = &addChannel("Synth", u"Calyra Sonic SE");
    synthInstrument = &synthChannel->addChild("Slot").addChild("", u"Calyra Sonic SE");
    addInstrumentParameters(*synthInstrument, updates);
    // The same identifier deeper down: the instrument's own parameter comes first.
    synthInstrument->addChild("Oscillator").addParameter("cutoff", 7, u"Osc Cutoff").setUpdateHandler(&updates);

    midiChannel = &addChannel("MidiChannel", u"MIDI 01");
    MockParameter& output = midiChannel->addParameter("output", 30, u"Output");
    // The leading 2 matches the second rack slot, but the rest is not that slot's display name,
    // "Calyra Sonic": it ends in SE, like the name of the Synth channel.
    output.setFixedText(u"2 - Calyra Sonic SE");
    output.setUpdateHandler(&updates);
    audioChannel = &addChannel("AudioChannel", u"Audio 01");

    projects.setActiveProject(project.unknown());
    // The synth track lies inside a folder while the other two hang directly below the project, so
    // a search of the top level alone misses it.
    MockProjectNode& folder = project.addChild(MockProjectNode::Folder, "track");
    synthTrack = &folder.addTrack(synthChannel);
    midiTrack = &project.addTrack(midiChannel);
    audioTrack = &project.addTrack(audioChannel);
}

// Passes the addresses of the studio's own members, so a second context shares the same tree and
// the same notification queue. Neither context may use them once the studio is gone.
void MockStudio::offerServices(MockHostContext& target)
{
    target.offer<IHostObjectTree>(&tree);
    target.offer<IUpdateHandler>(&updates);
    target.offer<IIdleService>(&idle);
    target.offer<IProjectService>(&projects);
    target.offer<IParameterFocus>(&focus);
    target.offer<ILocalizer>(&localizer);
}

MockHostObject& MockStudio::addChannel(const std::string& kind, const std::u16string& name)
{
    MockHostObject& channel = mixer->addChild(kind, name);
    channel.addParameter("volume", 1025, u"Volume", 0, 1024, 512).setUpdateHandler(&updates);
    // A MIDI channel carries its pan itself, from -64 to 63. Other kinds keep it in a Panner
    // child, from -1 to 1, under the same number 4201 but another identifier.
    if (kind == "MidiChannel") {
        channel.addParameter("pan", 4201, u"Pan Left-Right", -64, 63, 0).setUpdateHandler(&updates);
    } else {
        MockHostObject& panner = channel.addChild("Panner");
        panner.addParameter("panX", 4201, u"Pan Left-Right", -1, 1, 0).setUpdateHandler(&updates);
        panner.addParameter("panX2", 4202, u"Pan Right", -1, 1, 0);
        panner.addParameter("stereoPanType", 4203, u"Pan Type", 0, 3, 0);
    }
    MockHostObject& quickControls = channel.addChild("Quick Controls");
    for (int n = 1; n <= 8; ++n) {
        const std::string number = std::to_string(n);
        // For n = 1 this gives QuickControl1 with 601 and QDestination1 with 701; the last pair
        // has 608 and 708.
        quickControls.addParameter("QuickControl" + number, 600 + n, nullptr, 0, 127, 0).setUpdateHandler(&updates);
        MockParameter& destination = quickControls.addParameter("QDestination" + number, 700 + n, nullptr);
        destination.setFixedText(u"");
        destination.setUpdateHandler(&updates);
    }
    return channel;
}

MockHostObject& MockStudio::addRackInstrument(const std::u16string& displayName)
{
    MockHostObject& instrument = rack->addChild("slot").addChild("", displayName);
    addInstrumentParameters(instrument, updates);
    return instrument;
}

void MockStudio::selectInMixer(MockHostObject& channel)
{
    // The value is the channel's position among the mixer's children: 1 for midiChannel, which the
    // constructor adds second. A channel outside the mixer leaves the value as it was, yet a
    // change is still queued.
    for (int32_t i = 0; i < mixer->getChildCount(); ++i) {
        if (mixer->getChild(i) == static_cast<IHostObject*>(&channel))
            mixer->parameter("selected")->setCurrentListIndex(i);
    }
    updates.changed(mixer->parameter("selected")->unknown());
}

void MockStudio::selectTrack(MockProjectNode& track)
{
    // Deselects the others in the same pass; a track that is none of these three leaves all three
    // deselected.
    for (MockProjectNode* each : {synthTrack, midiTrack, audioTrack})
        each->setSelected(each == &track);
}
