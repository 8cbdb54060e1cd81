/*
 * Answers the keyboard's requests: processMessage picks a handler by the command byte, and the
 * handler fills a reply of fixed length and pushes it to the queues of all attached devices. A
 * negative position from a write means failure, and the whole reply is then dropped. Names and
 * values are read through a knob's owner index, so a knob can show what another record holds.
 */
#include "extension/QZ_HKI.h"

#include "extension/CommandSet.h"
#include "extension/DAWInfo.h"
#include "extension/DisplayText.h"
#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostContext.h"
#include "extension/HostLookup.h"
#include "extension/HostText.h"
#include "extension/ModuleState.h"
#include "extension/ParameterNumber.h"
#include "extension/SysExQueueList.h"
#include "extension/SysExReply.h"
#include "extension/host/ICommandService.h"
#include "extension/host/IHostObject.h"
#include "extension/host/IHostParameter.h"
#include "extension/host/ILocalizer.h"
#include "extension/host/IParameterFocus.h"
#include "extension/host/IProductInfo.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kCommandCategory = "QZ";
constexpr const char* kCommandName = "Open Browser";
// The host parameter flag that marks a parameter the keyboard can assign.
constexpr int32_t kAssignableFlag = 1;

// "(%.3f)" without the C library, whose decimal separator follows the
// host's locale; the keyboard always shows a point.
std::string formatNormalised(double value)
{
    // Rounding to whole thousandths first lets the sign depend on the rounded result: -0.25 gives
    // "(-0.250)", but -0.0004 gives "(0.000)" without a minus.
    const long long thousandths = std::llround(std::fabs(value) * 1000.0);
    char text[40];
    std::snprintf(text, sizeof text, "(%s%lld.%03lld)", value < 0 && thousandths ? "-" : "",
                  thousandths / 1000, thousandths % 1000);
    return text;
}

bool isKnob(int knob)
{
    return knob >= 0 && knob < CommonBase_HKI::kKnobCount;
}

} // namespace

// No length is passed, so a message that starts with the header must also reach the command and
// payload bytes. Unknown commands are ignored.
void QZ_HKI::processMessage(const uint8_t* message)
{
    if (!CommandSet::startsWithHeader(message))
        return;
    const uint8_t argument = message[CommandSet::kPayloadPosition];
    switch (message[CommandSet::kCommandPosition]) {
    case CommandSet::kAssignments:
        onAssignments(message);
        break;
    case CommandSet::kRequestKnobName:
        sendKnobName(argument);
        break;
    case CommandSet::kRequestKnobValue:
        sendKnobValue(argument);
        break;
    case CommandSet::kRequestParameterNumber:
        sendInstrumentNumber();
        break;
    case CommandSet::kRequestAllKnobNames:
        sendKnobNames();
        break;
    case CommandSet::kRequestAllKnobValues:
        // Answered by an idle call that has nothing else to do.
        m_valuesRequested = true;
        break;
    case CommandSet::kKnobTurn:
        onKnobValue(message);
        break;
    default:
        break;
    }
}

// Also sets olderAssignCommand, even for a host that turns out to be unsupported. Without product
// information the flag keeps its value.
bool QZ_HKI::isHostSupported(FUnknown* context)
{
    auto productInfo = FUnknownPtr<IProductInfo>(context);
    if (!productInfo)
        return false;
    const DAWInfo info(productInfo.get());
    olderAssignCommand = info.needsOlderAssignCommand();
    return info.isSupportedHost();
}

void QZ_HKI::registerActions()
{
    auto commands = FUnknownPtr<ICommandService>::fromService(host());
    if (!commands)
        return;
    // The handler goes in before the command and comes out after it in unregisterActions, so the
    // command is not left registered without a handler.
    commands->addActionHandler(static_cast<IActionHandler*>(this));
    commands->addCommand(kCommandCategory, kCommandName);
}

void QZ_HKI::unregisterActions()
{
    auto commands = FUnknownPtr<ICommandService>::fromService(host());
    if (!commands)
        return;
    commands->removeCommand(kCommandCategory, kCommandName);
    commands->removeActionHandler(static_cast<IActionHandler*>(this));
}

void QZ_HKI::sendToAll(const SysExReply& reply)
{
    sendingQueues().pushToAll(reply.bytes().data(), reply.length());
}

void QZ_HKI::sendTrackName(const std::string& name)
{
    if (name.empty())
        return;
    SysExReply reply(CommandSet::kTrackName, CommandSet::kTrackNameLength);
    // Names are ASCII; the text rule also keeps any other byte from ending
    // the message early.
    if (reply.writeText(name, CommandSet::kPayloadPosition, CommandSet::kTrackNameWidth) < 0)
        return;
    sendToAll(reply);
}

void QZ_HKI::sendKnobNames()
{
    SysExReply reply(CommandSet::kAllKnobNames, CommandSet::kAllKnobNamesLength);
    int position = CommandSet::kPayloadPosition;
    for (int k = 0; k < kKnobCount; ++k) {
        // Each write returns where the next field starts, so the names follow in knob order. owner
        // must be a valid index into m_knobs.
        position = reply.writeText(m_knobs[m_knobs[k].owner].name, position, CommandSet::kNameWidth);
        if (position < 0)
            return;
    }
    sendToAll(reply);
}

void QZ_HKI::sendKnobName(int knob)
{
    // The number comes straight from the message and has to be checked before it indexes m_knobs.
    if (!isKnob(knob))
        return;
    SysExReply reply(CommandSet::kKnobName, CommandSet::kKnobNameLength);
    // The knob number precedes the name, so the reply tells which knob it is for.
    const int position = reply.writeByte(CommandSet::kPayloadPosition, static_cast<uint8_t>(knob));
    if (reply.writeText(m_knobs[m_knobs[knob].owner].name, position, CommandSet::kNameWidth) < 0)
        return;
    sendToAll(reply);
}

void QZ_HKI::sendKnobValues()
{
    SysExReply reply(CommandSet::kAllKnobValues, CommandSet::kAllKnobValuesLength);
    int position = CommandSet::kPayloadPosition;
    for (int k = 0; k < kKnobCount; ++k) {
        position = writeKnobValue(k, reply, position);
        if (position < 0)
            return;
    }
    sendToAll(reply);
}

void QZ_HKI::sendKnobValue(int knob)
{
    if (!isKnob(knob))
        return;
    SysExReply reply(CommandSet::kKnobValue, CommandSet::kKnobValueLength);
    const int position = reply.writeByte(CommandSet::kPayloadPosition, static_cast<uint8_t>(knob));
    if (writeKnobValue(knob, reply, position) < 0)
        return;
    sendToAll(reply);
}

std::u16string QZ_HKI::formatKnobValue(int knob) const
{
    if (!isKnob(knob))
        return {};
    const KnobRecord& record = m_knobs[knob];
    if (!record.controller.isBound())
        return {};
    // A quick control whose destination has no name shows no value either.
    const std::string& name = record.name;
    // The name is then just Q, one character and a colon, such as "Q1:", with nothing after it.
    if (record.quickControlDestination && name.size() == 3 && name[0] == 'Q' && name[2] == ':')
        return {};
    double value = 0;
    if (!record.controller.readValue(value, true))
        return {};
    return HostText::toWide(formatNormalised(value).c_str());
}

// Prefers the host's own text and falls back to the bracketed normalised value, such as "(0.500)",
// when that is empty. Returns the next position, or -1 for a bad knob, which callers treat like a
// failed write.
int QZ_HKI::writeKnobValue(int knob, SysExReply& reply, int position) const
{
    if (!isKnob(knob))
        return -1;
    const int owner = m_knobs[knob].owner;
    std::u16string text = HostText::valueText(m_knobs[owner].controller.boundParameter());
    if (text.empty())
        text = formatKnobValue(owner);
    DisplayText::normalizeValueText(host(), text);
    return reply.writeText(HostText::toNarrow(text), position, CommandSet::kValueWidth);
}

void QZ_HKI::sendInstrumentNumber()
{
    auto focus = FUnknownPtr<IParameterFocus>::fromService(host());
    if (!focus)
        return;

    // Stays like this when nothing is focused, the object is no host parameter or its flag is not
    // set; digits then returns an empty text and nothing is sent.
    auto kind = ParameterNumber::NotAParameter;
    int32_t identifier = 0;
    std::u16string title;
    if (FUnknown* focused = focus->getFocusedParameter()) {
        if (auto parameter = FUnknownPtr<IHostParameter>(focused)) {
            identifier = parameter->getIdentifier();
            if (parameter->testFlag(kAssignableFlag)) {
                if (IHostObject* owner = HostLookup::ownerObject(parameter.get())) {
                    kind = ParameterNumber::OwnedParameter;
                    // The title decides whether an owned parameter counts as a mixer number, so
                    // without one it is numbered as an instrument parameter.
                    if (const char16_t* ownerTitle = owner->getParameterTitle(identifier))
                        title = ownerTitle;
                } else {
                    kind = ParameterNumber::OwnerlessParameter;
                }
            }
        }
        // Gives back the reference that came with the focused object. A return added between the
        // query and this line would leak it.
        focused->release();
    }

    auto localizer = FUnknownPtr<ILocalizer>::fromService(host());
    if (!localizer)
        return;
    const auto translate = [&localizer](const std::u16string& english) {
        const char16_t* translated = localizer->translate(english.c_str(), 0);
        // A string must not be built from a null pointer; the empty text matches no title.
        return translated ? std::u16string(translated) : std::u16string();
    };
    // An ownerless parameter with identifier 7 gives 7 + 4201, sent as "000004208".
    const std::string digits = ParameterNumber::digits(kind, identifier, title, translate);
    if (digits.empty())
        return;
    SysExReply reply(CommandSet::kParameterNumber, CommandSet::kParameterNumberLength);
    if (reply.writeText(digits, CommandSet::kPayloadPosition, CommandSet::kParameterDigits) < 0)
        return;
    sendToAll(reply);
}
