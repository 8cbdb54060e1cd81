#pragma once

#include "tests/support/mockhost/MockHostContext.h"
#include "tests/support/mockhost/MockHostObject.h"
#include "tests/support/mockhost/MockIdleService.h"
#include "tests/support/mockhost/MockLocalizer.h"
#include "tests/support/mockhost/MockObjectTree.h"
#include "tests/support/mockhost/MockParameterFocus.h"
#include "tests/support/mockhost/MockProjectNode.h"
#include "tests/support/mockhost/MockProjectService.h"
#include "tests/support/mockhost/MockUpdateHandler.h"

#include <string>

// A small host session: a mixer with an instrument channel, a MIDI channel and
// an audio channel, an instrument rack of two slots, and a project with one
// track per channel. The context offers the object tree, change
// notifications, clock, projects, parameter focus and translations.
//
// Parameter identifiers: every channel's "volume" 1025 titled "Volume", its
// pan 4201 titled "Pan Left-Right"; the instruments' "cutoff" 7 (the
// instrument channel's instrument has a second "cutoff" 7 in a child) and
// "resonance" 8.
struct MockStudio {
    MockStudio();

    // Offers the session's services through target (a second host context).
    void offerServices(MockHostContext& target);

    // A channel with volume, pan and eight quick controls whose destinations
    // show an empty name.
    MockHostObject& addChannel(const std::string& kind, const std::u16string& name);
    // A rack slot holding an instrument with the given display name.
    MockHostObject& addRackInstrument(const std::u16string& displayName);
    // Makes channel the mixer's selected one (and notifies).
    void selectInMixer(MockHostObject& channel);
    // Selects exactly this track in the project.
    void selectTrack(MockProjectNode& track);
    // Delivers the host's queued change notifications, as between idle calls.
    void deliver() { updates.deliver(); }

    MockHostContext context;
    MockObjectTree tree;
    MockUpdateHandler updates;
    MockIdleService idle;
    MockProjectService projects;
    MockParameterFocus focus;
    MockLocalizer localizer;
    MockProjectNode project{MockProjectNode::Project, "project"};

    MockHostObject* mixer = nullptr;
    MockHostObject* rack = nullptr;
    MockHostObject* synthChannel = nullptr; // instrument channel playing "Calyra Sonic SE"
    MockHostObject* midiChannel = nullptr;  // MIDI channel whose output plays rack slot 2
    MockHostObject* audioChannel = nullptr;
    MockHostObject* firstInstrument = nullptr;  // rack slot 1, "Tonewheel"
    MockHostObject* secondInstrument = nullptr; // rack slot 2, "Calyra Sonic"
    MockHostObject* synthInstrument = nullptr;  // in the instrument channel's slot
    MockProjectNode* synthTrack = nullptr;
    MockProjectNode* midiTrack = nullptr;
    MockProjectNode* audioTrack = nullptr;
};
