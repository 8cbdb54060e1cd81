// The service following the host's selection: the selected channel's
// instrument, the watched objects around it and the track name sent to the
// keyboard whenever the selection changes.
#include "extension/CommonBase_HKI.h"

#include "extension/base/FUnknownPtr.h"
#include "extension/HostLookup.h"
#include "extension/HostText.h"
#include "extension/base/TextCompare.h"
#include "extension/host/IHostObject.h"
#include "extension/host/IHostParameter.h"
#include "extension/host/IHostTrack.h"
#include "extension/host/IParameterIdentity.h"

namespace {

constexpr int32_t kChanged = 1;
constexpr int32_t kDestroyed = 2;
constexpr int kTrackLevel = 1;
constexpr int kInstrumentLevel = 3;

bool isSameParameter(FUnknown* changed, IHostParameter* watched)
{
    if (!changed || !watched)
        return false;
    auto first = FUnknownPtr<IParameterIdentity>(changed);
    auto second = FUnknownPtr<IParameterIdentity>(watched);
    return first && second && first.get() == second.get();
}

bool isSameObject(FUnknown* changed, IHostObject* watched)
{
    if (!changed || !watched)
        return false;
    auto object = FUnknownPtr<IHostObject>(changed);
    return object && object.get() == watched;
}

} // namespace

void CommonBase_HKI::onChannelDeselected(IHostObject*)
{
    clearBindings(kTrackLevel, true);
}

void CommonBase_HKI::onTrackDeselected(IHostTrack*)
{
    clearBindings(kTrackLevel, true);
}

void CommonBase_HKI::onTrackSelected(IHostTrack* track)
{
    if (track && !track->getMixerChannel()) {
        clearBindings(kTrackLevel, true);
        m_selectionChanged = true;
    }
}

void CommonBase_HKI::onChannelSelected(IHostObject*)
{
    clearBindings(kTrackLevel, true);
    m_selectionChanged = true;
}

IHostObject* CommonBase_HKI::lookupInstrument() const
{
    if (HostLookup::isMidiChannel(m_channel))
        return HostLookup::findInstrumentSlot(host(), m_midiOutputParameter.get());
    if (HostLookup::isSynthObject(m_channel))
        return HostLookup::findObject(host(), m_channel, "Slot\\%BLANK%");
    return nullptr;
}

bool CommonBase_HKI::isSelectionCurrent()
{
    // The host's channel differs from the service's only while the previous
    // channel stands in for an instrument channel with an empty slot; in any
    // other case the selection changed and the next idle call takes it over.
    if (selectedChannelPart() != m_channel && (!m_previousChannel || m_channel != m_previousChannel))
        return false;
    return lookupInstrument() == m_instrumentObject;
}

bool CommonBase_HKI::attachMixer()
{
    m_mixerMonitor.detach();
    if (!m_mixerMonitor.attach(static_cast<IDependent*>(this), host()))
        return false;
    m_mixerMonitor.watchMixer();
    m_mixerMonitor.watchSelected();
    clearBindings(kTrackLevel, true);
    // The search must report the selection afresh: the clear above emptied the
    // service's copy of it, and an unchanged selection (a project activated
    // again) would otherwise leave the knobs without a channel.
    clearSelection();
    onObjectChanged(MixerMonitor::findMixer(host()), kChanged);
    return true;
}

void CommonBase_HKI::onSelectionChanged()
{
    if (!m_channel && !m_selectedTrack) {
        resetSelection();
        return;
    }
    // An instrument channel whose slot is empty keeps the knobs on the
    // previous channel while that one is still in the mixer.
    if (HostLookup::isSynthObject(m_channel) && !HostLookup::findObject(host(), m_channel, "Slot") &&
        m_previousChannel && m_mixerMonitor.isMixerChild(m_previousChannel))
        m_channel = m_previousChannel;
    else
        m_previousChannel = nullptr;

    if (HostLookup::isMidiChannel(m_channel)) {
        releaseWatched(m_midiOutputParameter);
        m_midiOutputParameter = FUnknownPtr<IHostParameter>::adopt(m_channel->findParameter("output"));
        watch(m_midiOutputParameter.get(), true);
    }
    refreshSelection();
    if ((m_channel || m_selectedTrack) && m_instrumentObject && !m_writeEnableParameter) {
        m_writeEnableParameter = FUnknownPtr<IHostParameter>::adopt(m_instrumentObject->findParameter("writeEnable"));
        watch(m_writeEnableParameter.get(), true);
    }
}

std::string CommonBase_HKI::trackDisplayName() const
{
    if (m_instrumentObject) {
        const char16_t* displayName = m_instrumentObject->getDisplayName();
        if (displayName && HostText::isAscii(displayName)) {
            std::string name = HostText::toNarrow(displayName);
            HostText::trimBlanks(name, false);
            return name;
        }
    }
    if (HostLookup::isAudioChannel(m_channel))
        return "Audio Track";
    if (HostLookup::isMidiChannel(m_channel))
        return "MIDI Track";
    return "Other Track";
}

void CommonBase_HKI::refreshSelection()
{
    clearBindings(kInstrumentLevel, true);
    releaseWatched(m_writeEnableParameter);

    std::string name;
    if (m_channel || m_selectedTrack) {
        m_instrumentObject = lookupInstrument();
        if (HostLookup::isSynthObject(m_channel)) {
            m_slotObject = HostLookup::findObject(host(), m_channel, "Slot");
            watch(m_slotObject, true);
        }
        if (m_instrumentObject &&
            equalsWide(m_instrumentObject->getDisplayName(), u"CalyraOne", false)) {
            releaseWatched(m_programParameter);
            m_programParameter = FUnknownPtr<IHostParameter>::adopt(m_instrumentObject->findParameter("bayProg"));
            watch(m_programParameter.get(), true);
        }
        if (m_instrumentObject && !m_writeEnableParameter) {
            m_writeEnableParameter = FUnknownPtr<IHostParameter>::adopt(m_instrumentObject->findParameter("writeEnable"));
            watch(m_writeEnableParameter.get(), true);
        }
        name = trackDisplayName();
    }
    if (name.empty())
        resetSelection();
    else
        sendTrackName(name);
}

void CommonBase_HKI::update(FUnknown* changedObject, int32_t message)
{
    onObjectChanged(changedObject, message);
    if (isSameObject(changedObject, m_slotObject) || isSameParameter(changedObject, m_midiOutputParameter.get())) {
        if (message == kChanged) {
            m_channelUpdatePending = true;
        } else if (message == kDestroyed) {
            clearBindings(kTrackLevel, false);
            // The track may stay selected (its instrument replaced): the next
            // idle call then finds it again instead of leaving the knobs unbound.
            clearSelection();
        }
        return;
    }
    if (isSameParameter(changedObject, m_programParameter.get())) {
        if (message == kChanged)
            refreshProgramNames();
        return;
    }
    if (isSameParameter(changedObject, m_writeEnableParameter.get())) {
        if (message == kDestroyed)
            releaseWatched(m_writeEnableParameter);
        return;
    }
    if (message == kChanged)
        onKnobObjectChanged(changedObject);
}
