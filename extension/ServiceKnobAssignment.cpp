// The service's knob assignments: the keyboard's assignment message turned
// into bindings of the eight knobs, their display names, how bindings are
// cleared, and the reactions to changes of bound parameters.
#include "extension/CommonBase_HKI.h"

#include "extension/CommandSet.h"
#include "extension/DisplayText.h"
#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostContext.h"
#include "extension/HostLookup.h"
#include "extension/HostText.h"
#include "extension/MixerNumbers.h"
#include "extension/base/TextCompare.h"
#include "extension/ModuleState.h"
#include "extension/host/IHostObject.h"
#include "extension/host/IHostParameter.h"
#include "extension/host/IParameterIdentity.h"
#include "extension/host/IUpdateHandler.h"

#include <cstdio>

namespace {

constexpr const char* kNoAssign = "*No Assign";
constexpr const char* kNotFound = "*Not Found";
constexpr const char* kVolumeName = "Volume";
constexpr const char* kPanName = "Pan Left-Right";
// Mixer numbers 4127 to 4138, both ends included, get an empty name instead of "*Not Found" on a
// MIDI channel.
constexpr int32_t kFirstEQNumber = 4127;
constexpr int32_t kLastEQNumber = 4138;
// One mode character followed by eight digits.
constexpr int kGroupLength = 9;
constexpr int kNumberDigits = 8;
constexpr int kMaxMode = 4;

} // namespace

// Reads one group into the knob's mode and number and returns where the next group starts, or -1
// for bad arguments. For example "100000074" gives mode 1 and number 74. Nothing is bound here.
int CommonBase_HKI::parseAssignment(const uint8_t* message, int position, int knob)
{
    if (!message || position < CommandSet::kPayloadPosition || knob < 0 || knob >= kKnobCount)
        return -1;
    // Set first, so that a mode character outside '0' to '2' leaves the knob unassigned instead of
    // keeping its former mode.
    m_knobMode[knob] = NoAssignment;
    const uint8_t modeCharacter = message[position];
    if (modeCharacter >= '0' && modeCharacter <= '2')
        m_knobMode[knob] = static_cast<uint8_t>(modeCharacter - '0');
    int32_t number = 0;
    // Stops at the first character that is not a digit and keeps what was read so far. Eight
    // digits reach at most 99999999, which fits the 32-bit number.
    for (int i = 1; i <= kNumberDigits; ++i) {
        const uint8_t c = message[position + i];
        if (c < '0' || c > '9')
            break;
        number = number * 10 + (c - '0');
    }
    m_knobNumber[knob] = number;
    // The step is nine bytes even when the digits ended early, so a malformed number does not
    // shift the groups after it.
    return position + kGroupLength;
}

void CommonBase_HKI::onAssignments(const uint8_t* message)
{
    if (!message)
        return;
    int position = CommandSet::kPayloadPosition;
    for (int k = 0; k < kKnobCount; ++k) {
        position = parseAssignment(message, position, k);
        if (position < 0)
            return;
    }
    // Eight groups take 72 bytes, so the end byte must stand exactly 72 after the payload start.
    // With a shorter or longer message the present bindings stay untouched.
    if (message[position] == CommandSet::kEnd)
        applyAssignments();
}

// Rebuilds the bindings from the stored modes and numbers. For each knob that owns its assignment,
// sharers are marked first, then the parameter is bound, and only then is it watched.
void CommonBase_HKI::applyAssignments()
{
    // Level 4 clears the knobs alone. The channel and instrument must survive, because
    // isSelectionCurrent compares them with the host's next. Clearing also makes each knob its own
    // owner again, which the loop below relies on.
    clearBindings(4, true);
    if (!isSelectionCurrent()) {
        resetSelection();
        return;
    }
    for (int k = 0; k < kKnobCount; ++k) {
        // A knob already claimed by an earlier one is skipped and gets no binding of its own. If
        // knobs 0 and 3 match, knob 3 gets owner 0 and is passed over when k reaches 3.
        if (m_knobs[k].owner != k)
            continue;
        // Knobs with the same assignment share the first one's binding and name.
        for (int j = k + 1; j < kKnobCount; ++j) {
            if (m_knobMode[j] == m_knobMode[k] && m_knobNumber[j] == m_knobNumber[k])
                m_knobs[j].owner = static_cast<uint8_t>(k);
        }
        bindKnob(k, true);
        connectKnob(k);
    }
}

// Finds the parameter for the knob's mode and sets its name. It expects a record emptied by
// clearKnob, since the name and binding found at the end decide whether the lookup failed.
void CommonBase_HKI::bindKnob(int knob, bool)
{
    if (knob < 0 || knob >= kKnobCount)
        return;
    KnobRecord& record = m_knobs[knob];
    switch (m_knobMode[knob]) {
    case NoAssignment:
        record.name = kNoAssign;
        break;
    case InstrumentParameter: {
        std::u16string title;
        IHostParameter* parameter = HostLookup::findParameterById(m_instrumentObject, m_knobNumber[knob], &title);
        if (parameter) {
            record.controller.bind(parameter, ParameterController::Relative, ParameterController::NoPickup);
            record.name = HostText::toNarrow(title);
        }
        break;
    }
    case MixerParameter:
        bindQuickControl(knob, ParameterController::Relative, ParameterController::NoPickup);
        break;
    default:
        break;
    }
    // Also replaces a name set before a failed lookup: bindQuickControl writes "Volume" first, and
    // without a parameter that text gives way to "*Not Found".
    if (record.name != kNoAssign && !record.controller.isBound()) {
        const int32_t number = m_knobNumber[knob];
        const bool eqOnMidiChannel = m_knobMode[knob] == MixerParameter && number >= kFirstEQNumber &&
                                     number <= kLastEQNumber && HostLookup::isMidiChannel(m_channel);
        record.name = eqOnMidiChannel ? std::string() : std::string(kNotFound);
    }
}

// Handles volume, pan and the quick controls 1 to 8; for other numbers it leaves the record alone
// and bindKnob supplies the fallback name.
void CommonBase_HKI::bindQuickControl(int knob, int mode, int pickupState)
{
    if (knob < 0 || knob >= kKnobCount || mode < 0 || mode > kMaxMode || pickupState < 0 || pickupState > kMaxMode)
        return;
    KnobRecord& record = m_knobs[knob];
    const int32_t number = m_knobNumber[knob];
    if (number == MixerNumbers::kVolume || number == MixerNumbers::kPan) {
        record.name = number == MixerNumbers::kVolume ? kVolumeName : kPanName;
        const int32_t selector = number == MixerNumbers::kVolume ? HostLookup::kVolume : HostLookup::kPan;
        if (IHostParameter* parameter = HostLookup::findMixerParameter(m_channel, selector, nullptr))
            record.controller.bind(parameter, mode, pickupState);
        return;
    }
    if (number < 1 || number > 8)
        return;
    // Both parameters are fetched in one lookup: number 3 asks for the first quick control plus 2
    // and the first destination plus 2. The order of the requests matters, as the results are
    // taken by index.
    std::vector<ParameterRequest> requests;
    requests.emplace_back(HostLookup::kFirstQuickControl + number - 1);
    requests.emplace_back(HostLookup::kFirstDestination + number - 1);
    if (!HostLookup::lookupMixerParameters(m_channel, &requests))
        return;
    if (IHostParameter* quickControl = requests[0].take())
        record.controller.bind(quickControl, mode, pickupState);
    // Kept beside the binding because the knob moves the quick control but shows the destination's
    // name, which can change on its own.
    record.quickControlDestination = FUnknownPtr<IHostParameter>::adopt(requests[1].take());
    record.name = quickControlName(number - 1, record.quickControlDestination.get());
}

std::string CommonBase_HKI::quickControlName(int index, IHostParameter* destination)
{
    if (!destination || index < 0)
        return {};
    std::u16string text = HostText::valueText(destination);
    DisplayText::normalizeName(host(), text);
    // With an index from 0 to 7 the prefix runs from "Q1:" to "Q8:", always three characters, the
    // length onKnobObjectChanged keeps when it replaces the destination.
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "Q%d:", index + 1);
    return prefix + HostText::toNarrow(text);
}

// Adds or removes the service as a dependent of the object. Each addition needs its removal before
// the object is let go; a null object or a host without an update handler is ignored.
void CommonBase_HKI::watch(FUnknown* object, bool add)
{
    if (!object)
        return;
    auto updates = FUnknownPtr<IUpdateHandler>::fromService(host());
    if (!updates)
        return;
    if (add)
        updates->addDependent(object, static_cast<IDependent*>(this));
    else
        updates->removeDependent(object, static_cast<IDependent*>(this));
}

void CommonBase_HKI::releaseWatched(FUnknownPtr<IHostParameter>& parameter)
{
    if (!parameter)
        return;
    // Has to come before the reset, which gives up the pointer needed to unregister.
    watch(parameter.get(), false);
    parameter.reset();
}

// Called after bindKnob, so that there is something to watch; an unbound knob without a
// destination registers nothing.
void CommonBase_HKI::connectKnob(int knob)
{
    if (knob < 0 || knob >= kKnobCount)
        return;
    KnobRecord& record = m_knobs[knob];
    if (record.controller.isBound())
        record.controller.addParameterDependent(host(), static_cast<IDependent*>(this));
    if (record.quickControlDestination)
        watch(record.quickControlDestination.get(), true);
}

// Undoes bindKnob and connectKnob and can be repeated on an empty knob.
void CommonBase_HKI::clearKnob(int knob, bool endEdit)
{
    if (knob < 0 || knob >= kKnobCount)
        return;
    KnobRecord& record = m_knobs[knob];
    if (record.controller.isBound()) {
        // The edit is ended and the dependent removed while the controller still has its
        // parameter; after unbind neither could reach it.
        if (endEdit)
            record.controller.endEdit();
        record.controller.removeParameterDependent(host(), static_cast<IDependent*>(this));
        record.controller.unbind();
    }
    releaseWatched(record.quickControlDestination);
    record.name.clear();
    record.owner = static_cast<uint8_t>(knob);
}

// The lower the level, the more is cleared: 4 takes the knobs, 3 adds the slot, program and
// instrument, 2 and 1 add the channel and track, and 0 adds the stored selection and the mixer
// monitor. Other levels do nothing.
void CommonBase_HKI::clearBindings(int level, bool endEdits)
{
    if (level < 0 || level > 4)
        return;
    for (int k = 0; k < kKnobCount; ++k)
        clearKnob(k, endEdits);
    m_valuesRequested = false;
    if (level > 3)
        return;
    if (m_slotObject) {
        watch(m_slotObject, false);
        m_slotObject = nullptr;
    }
    releaseWatched(m_programParameter);
    m_instrumentObject = nullptr;
    if (level > 2)
        return;
    // A selection change clears more than once (deselect, then select); the
    // later clears find no channel and must not forget the one being left,
    // which an instrument channel with an empty slot falls back to.
    if (m_channel)
        m_previousChannel = m_channel;
    m_channel = nullptr;
    m_selectedTrack = nullptr;
    releaseWatched(m_writeEnableParameter);
    releaseWatched(m_midiOutputParameter);
    if (level > 0)
        return;
    clearSelection();
    m_mixerMonitor.detach();
}

namespace {

// Two interface pointers to one object may differ, so unequal pointers are compared again through
// their identity interface. Null on either side is no match, which keeps knobs without a parameter
// out.
bool sameParameter(FUnknown* a, FUnknown* b)
{
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    auto first = FUnknownPtr<IParameterIdentity>(a);
    auto second = FUnknownPtr<IParameterIdentity>(b);
    return first && second && first.get() == second.get();
}

} // namespace

// Compares the changed object with each knob's parameter and then its destination. The search goes
// on after a match, because knobs with different assignments may still depend on the same object.
void CommonBase_HKI::onKnobObjectChanged(FUnknown* changed)
{
    for (int k = 0; k < kKnobCount; ++k) {
        KnobRecord& record = m_knobs[k];
        if (sameParameter(changed, record.controller.boundParameter())) {
            // Sharers always have a higher index than their owner, so starting at k reaches the
            // owner and its sharers.
            for (int j = k; j < kKnobCount; ++j)
                if (m_knobs[j].owner == k)
                    sendKnobValue(j);
            record.controller.onParameterChanged(1);
        } else if (sameParameter(changed, record.quickControlDestination.get())) {
            std::u16string text = HostText::valueText(record.quickControlDestination.get());
            DisplayText::normalizeName(host(), text);
            const std::string destination = HostText::toNarrow(text);
            for (int j = k; j < kKnobCount; ++j) {
                if (m_knobs[j].owner != k)
                    continue;
                m_knobs[j].name = m_knobs[j].name.substr(0, 3) + destination;
                sendKnobName(j);
            }
        }
    }
}

// Fetches the titles again after a program change, for an instrument with this one display name
// only.
void CommonBase_HKI::refreshProgramNames()
{
    static const char16_t kProgramInstrument[] = u"CalyraOne";
    if (!m_instrumentObject || !equalsWide(m_instrumentObject->getDisplayName(), kProgramInstrument, false))
        return;
    IHostObject* programs = HostLookup::findObject(host(), m_instrumentObject, "0");
    if (!programs)
        return;
    bool changed = false;
    for (KnobRecord& record : m_knobs) {
        IHostParameter* parameter = record.controller.boundParameter();
        // Leaves out knobs bound to mixer parameters, whose identifiers would mean something else
        // to this instrument.
        if (!parameter || HostLookup::ownerObject(parameter) != m_instrumentObject)
            continue;
        const char16_t* title = programs->getParameterTitle(parameter->getIdentifier());
        if (!title)
            continue;
        const std::string name = HostText::toNarrow(title);
        if (name != record.name) {
            record.name = name;
            changed = true;
        }
    }
    // The names go out together once, and not at all when the new program has the same titles.
    if (changed)
        sendKnobNames();
}
