/*
 * Ties the keyboard's messages, the host's notifications and the knob bindings together.
 * initialize takes the host context and signs up for project and idle calls; onIdle then does the
 * work in a fixed order of priority, steered by flags raised elsewhere. Keyboard buffers travel
 * from the receiving worker through receive into m_received, and processReceived hands them to
 * processMessage in an idle call. onKnobValue only adds steps, which applyKnobHousekeeping passes
 * on in an idle call. terminate has to shut all of this down before it releases the host context.
 */
#include "extension/CommonBase_HKI.h"

#include "extension/CommandSet.h"
#include "extension/ExtensionThread.h"
#include "extension/base/FUnknownPtr.h"
#include "extension/HostLookup.h"
#include "extension/ModuleState.h"
#include "extension/SysExQueue.h"
#include "extension/base/LockGuard.h"
#include "extension/host/IApplicationState.h"
#include "extension/host/ICommandService.h"
#include "extension/host/IHostContext.h"
#include "extension/host/IIdleService.h"
#include "extension/host/IProjectService.h"

#include <cstring>

namespace {

// A knob's edit gesture ends once the knob has rested this long.
constexpr int kEditIdleMs = 2000;
// The step curve the keyboard's knobs use.
constexpr int kKnobCurve = 1;

} // namespace

CommonBase_HKI::CommonBase_HKI()
{
    for (int k = 0; k < kKnobCount; ++k) {
        // Has to be set by hand: a zeroed mode would read as InstrumentParameter.
        m_knobMode[k] = NoAssignment;
        m_knobs[k].owner = static_cast<uint8_t>(k);
    }
}

CommonBase_HKI::~CommonBase_HKI()
{
    // A host that releases the service without a successful terminate must
    // not leave the receiver delivering into a freed object.
    stopReceiver();
    // Messages that never reached an idle call are still ours.
    for (uint8_t* buffer : m_received)
        delete[] buffer;
    clearBindings(0, false);
}

void* CommonBase_HKI::interfaceFor(const TUID iid)
{
    // Each interface base has its own address within the object, so the cast must name the one
    // asked for. FUnknown goes through IPluginBase, which gives a single identity pointer. No
    // reference is added here.
    if (FUnknown::iid.equals(iid) || IPluginBase::iid.equals(iid))
        return static_cast<IPluginBase*>(this);
    if (IIdleHandler::iid.equals(iid))
        return static_cast<IIdleHandler*>(this);
    if (IProjectNotification::iid.equals(iid))
        return static_cast<IProjectNotification*>(this);
    if (IActionHandler::iid.equals(iid))
        return static_cast<IActionHandler*>(this);
    if (IDependent::iid.equals(iid))
        return static_cast<IDependent*>(this);
    return nullptr;
}

void CommonBase_HKI::lastRelease()
{
    stopReceiver();
    // Read only after stopReceiver, which may set it. A worker that was let go can still call
    // receive, so the object then stays allocated.
    if (!m_receiverLetGo)
        delete this;
}

IHostContext* CommonBase_HKI::host() const
{
    return hostApplication.load();
}

tresult CommonBase_HKI::initialize(FUnknown* context)
{
    if (!isHostSupported(context))
        return kResultFalse;
    void* answer = nullptr;
    // Both refusals come before anything is stored or subscribed, so a failed initialize leaves
    // nothing here to undo.
    if (!context || context->queryInterface(IHostContext::iid.data(), &answer) != kResultOk || !answer)
        return kResultFalse;
    // The module keeps this reference until terminate.
    IHostContext* previous = hostApplication.exchange(static_cast<IHostContext*>(answer));
    if (previous)
        previous->release();
    setSelectionHost(host());

    if (auto projects = FUnknownPtr<IProjectService>::fromService(host()))
        projects->addProjectNotification(static_cast<IProjectNotification*>(this));
    if (auto idle = FUnknownPtr<IIdleService>::fromService(host()))
        idle->addIdleHandler(static_cast<IIdleHandler*>(this));
    return kResultOk;
}

tresult CommonBase_HKI::terminate()
{
    // When the host is not ready, this returns with receiver, subscriptions and bindings
    // untouched, so terminate can be called again later. Without the service, termination goes
    // ahead.
    if (auto state = FUnknownPtr<IApplicationState>::fromService(host())) {
        if (!state->canTerminate())
            return kResultFalse;
    }
    stopReceiver();
    if (auto projects = FUnknownPtr<IProjectService>::fromService(host()))
        projects->removeProjectNotification(static_cast<IProjectNotification*>(this));
    if (host()) {
        unregisterActions();
        if (auto idle = FUnknownPtr<IIdleService>::fromService(host()))
            idle->removeIdleHandler(static_cast<IIdleHandler*>(this));
        // Nothing may call the host through its context once it is released:
        // every binding and watch ends while the host can still hear of it.
        clearBindings(0, true);
        setSelectionHost(nullptr);
        IHostContext* previous = hostApplication.exchange(nullptr);
        if (previous)
            previous->release();
    }
    return kResultOk;
}

void CommonBase_HKI::startReceiver()
{
    if (m_receiverThread)
        return;
    m_receiverThread = ExtensionThread::startReceiver(this, &receivingQueue());
}

void CommonBase_HKI::stopReceiver()
{
    if (!m_receiverThread)
        return;
    // stop deletes a worker that ends in time and sets any other aside for good, so the pointer is
    // dropped in both cases. The flag is not lowered again, even if a new receiver is started.
    if (!ExtensionThread::stop(m_receiverThread, m_stopTimeoutMs))
        m_receiverLetGo = true;
    m_receiverThread = nullptr;
}

void CommonBase_HKI::receive(uint8_t* buffer)
{
    if (!buffer)
        return;
    // The worker's drain does not free a buffer it has given to a receiver, so the deque owns it
    // from here. Push and flag share one lock, so an idle call sees both or neither.
    LockGuard guard(m_lock);
    m_received.push_back(buffer);
    m_messagesPending = true;
}

bool CommonBase_HKI::processReceived()
{
    // Held while the messages are processed: replies then take the outgoing
    // queues' locks, always after this one.
    LockGuard guard(m_lock);
    if (!m_messagesPending)
        return false;
    while (!m_received.empty()) {
        uint8_t* buffer = m_received.front();
        m_received.pop_front();
        // The buffer is deleted right after this call, so processMessage must copy whatever it
        // wants to keep.
        processMessage(buffer);
        delete[] buffer;
    }
    m_messagesPending = false;
    return true;
}

void CommonBase_HKI::applyKnobHousekeeping()
{
    IHostContext* context = host();
    for (KnobRecord& knob : m_knobs) {
        // Waiting steps win over the idle test, so a knob that has just been turned does not have
        // its edit closed in the same pass.
        if (knob.controller.hasPending())
            knob.controller.applyPendingSteps(context, true, kKnobCurve);
        else if (knob.controller.isEditing())
            knob.controller.endEditWhenIdle(context, kEditIdleMs);
    }
}

void CommonBase_HKI::onIdle()
{
    if (m_startPending) {
        // Until a remote device has been attached once there is nothing to serve.
        if (remoteAttached) {
            startReceiver();
            registerActions();
            m_startPending = false;
        }
        return;
    }
    // A failed attach is tried again on each idle call, and until it succeeds no knob, message or
    // selection work is done.
    if (m_attachPending) {
        if (attachMixer())
            m_attachPending = false;
        return;
    }
    applyKnobHousekeeping();
    // Raised by onKnobValue. The housekeeping above has already run, so the call ends here and
    // messages and selection wait for the next one.
    if (m_valueChanged) {
        m_valueChanged = false;
        return;
    }
    if (processReceived())
        return;

    checkSelection();
    if (m_selectionChanged) {
        // Stored before onSelectionChanged, so both members already name the new selection while
        // it runs.
        m_selectedTrack = selectedTrackPart();
        m_channel = selectedChannelPart();
        onSelectionChanged();
        m_selectionChanged = false;
        return;
    }
    if (m_channelUpdatePending) {
        refreshSelection();
        m_channelUpdatePending = false;
        return;
    }
    if (m_valuesRequested) {
        sendKnobValues();
        // Values have gone out again, so the next resetSelection must not be skipped.
        m_noSelectionSent = false;
        m_valuesRequested = false;
    }
}

void CommonBase_HKI::onProjectActivated(FUnknown*)
{
    m_attachPending = true;
}

bool CommonBase_HKI::isActiveProject(FUnknown* project) const
{
    auto projects = FUnknownPtr<IProjectService>::fromService(host());
    if (!projects)
        return false;
    FUnknown* active = projects->getActiveProject();
    // Compares pointers. With no active project the answer is false, even for a null project.
    return active && active == project;
}

void CommonBase_HKI::onProjectDeactivated(FUnknown* project)
{
    if (isActiveProject(project)) {
        // Needed besides resetSelection, which returns without clearing anything when the empty
        // state has already been sent.
        clearBindings(0, false);
        resetSelection();
    }
}

void CommonBase_HKI::onProjectRemoved(FUnknown* project)
{
    if (isActiveProject(project)) {
        forgetSelection();
        clearBindings(0, false);
        resetSelection();
    }
}

void CommonBase_HKI::onProjectNotice(FUnknown*) {}

tresult CommonBase_HKI::onProjectQuery(FUnknown*)
{
    return kResultOk;
}

tresult CommonBase_HKI::handleAction(const char* category, const char* command, bool checkOnly)
{
    if (!category || std::strcmp(category, "QZ") != 0)
        return kResultFalse;
    if (!command || std::strcmp(command, "Open Browser") != 0)
        return kResultFalse;
    // A check answers that the command exists without running it.
    if (checkOnly)
        return kResultOk;
    if (auto commands = FUnknownPtr<ICommandService>::fromService(host())) {
        // The preset browser needs both an instrument and a synth or MIDI channel; any other
        // selection opens the track preset browser.
        if (m_instrumentObject && (HostLookup::isSynthObject(m_channel) || HostLookup::isMidiChannel(m_channel)))
            commands->executeCommand("Preset", "Open Browser");
        else
            commands->executeCommand("Project", "Track Preset: Open Browser");
    }
    return kResultOk;
}

void CommonBase_HKI::resetSelection()
{
    // Sends the empty state once; onIdle lowers the mark after it has sent requested values.
    if (m_noSelectionSent)
        return;
    clearBindings(4, true);
    sendKnobNames();
    sendKnobValues();
    m_noSelectionSent = true;
}

void CommonBase_HKI::onKnobValue(const uint8_t* message)
{
    if (!message || !m_mixerMonitor.hasMixer())
        return;
    const int knob = message[CommandSet::kPayloadPosition];
    const int turn = message[CommandSet::kPayloadPosition + 1];
    if (knob < 0 || knob >= kKnobCount || turn < 1 || turn > 127)
        return;
    // Turns go to the owner's controller: if knob 5 has owner 2, its steps are added to knob 2.
    ParameterController2& controller = m_knobs[m_knobs[knob].owner].controller;
    if (!controller.isBound())
        return;
    // Values 1 to 64 are steps up and 65 to 127 steps down: 3 gives +3, 65 gives -1 and 127 gives
    // -63.
    controller.addStep(turn <= 64 ? turn : 64 - turn);
    m_valueChanged = true;
}
