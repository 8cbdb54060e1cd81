#include "extension/QZ_HWRemote.h"

#include "extension/CommandSet.h"
#include "extension/ExtensionThread.h"
#include "extension/ModuleState.h"
#include "extension/RemoteControls.h"
#include "extension/SysExQueue.h"
#include "extension/SysExQueueList.h"
#include "extension/base/TextCompare.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint32_t fourCharacterCode(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16)
           | (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

struct Capability {
    uint32_t code;
    int32_t value;
};

const Capability kCapabilities[] = {
    {fourCharacterCode("midi"), 1},
    {fourCharacterCode("ftch"), 1},
    {fourCharacterCode("wrng"), 24},
    {fourCharacterCode("miex"), 1},
};

// Requests the keyboard may send to the service.
bool isAcceptedCommand(uint8_t command)
{
    using namespace CommandSet;
    switch (command) {
    case kAssignments: case kRequestKnobName: case kRequestKnobValue: case kRequestParameterNumber:
    case kRequestAllKnobNames: case kRequestAllKnobValues:
        return true;
    default:
        return false;
    }
}

// Replies the service may send to the keyboard.
bool isReplyCommand(uint8_t command)
{
    using namespace CommandSet;
    switch (command) {
    case kTrackName: case kAllKnobNames: case kKnobName: case kKnobValue: case kPassedReply: case kParameterNumber:
    case kAllKnobValues:
        return true;
    default:
        return false;
    }
}


} // namespace

void QZ_HWRemote::destroy()
{
    detachHost();
    // A worker that was let go may still hand this object buffers to send;
    // the object stays allocated for it.
    if (m_workerLetGo)
        return;
    delete this;
}

QZ_HWRemote::~QZ_HWRemote()
{
    // A host that releases the device without detaching it must not leave
    // the outgoing worker calling into a freed sender.
    detachHost();
}

bool QZ_HOSTCALL QZ_HWRemote::attachHost(IRemoteDeviceHost* host)
{
    if (!hostApplication.load())
        return false;
    HWRemoteBase::attachHost(host);
    for (const Capability& capability : kCapabilities)
        hostSetCapability(capability.code, capability.value);
    hostAddCommands(RemoteControls::defaultCommandTable(olderAssignCommand.load()), RemoteControls::kCommandCount);
    for (const ControlRecord& control : RemoteControls::kControls)
        hostAddControl(&control);
    if (IRemoteBank* mixer = hostGetBank("Mixer"))
        declareMixerBank(mixer);
    createSendQueue();
    remoteAttached = true;
    return true;
}

void QZ_HWRemote::declareMixerBank(IRemoteBank* bank)
{
    using namespace RemoteControls;
    bank->addMode(kDefaultMode);
    bank->addMode(kSimultaneousMode);
    for (const TransportMapping& transport : kTransport)
        bank->mapCommand(kDefaultMode, transport.control, "Transport", -1, transport.command, transport.flags);

    IRemoteSubBank* functions = bank->addSubBank("Function", "User Function", 0, -1, 0);
    if (!functions)
        return;
    for (const FunctionMapping& function : kDefaultFunctions)
        functions->mapFunction(kDefaultMode, function.control, function.label, nullptr);
    for (const FunctionMapping& function : kSimultaneousFunctions)
        functions->mapFunction(kSimultaneousMode, function.control, function.label, nullptr);
}

void QZ_HWRemote::createSendQueue()
{
    if (m_sendThread)
        return;
    int32_t index = -1;
    SysExQueue* queue = sendingQueues().addNewQueue(kSendingQueueNameFormat, &index);
    if (!queue)
        return;
    m_sendQueueIndex = index;
    m_sendThread = ExtensionThread::startSender(this, queue);
    if (!m_sendThread)
        delete sendingQueues().take(index);
}

bool QZ_HOSTCALL QZ_HWRemote::detachHost()
{
    if (m_sendThread) {
        // Taken out of the list first, so that no reply lands in a queue that
        // is going away; the list's lock is not held while the worker stops.
        SysExQueue* queue = sendingQueues().take(m_sendQueueIndex);
        const bool ended = ExtensionThread::stop(m_sendThread, m_stopTimeoutMs);
        if (!ended)
            m_workerLetGo = true;
        if (queue && (ended || !queue->inUse()))
            delete queue;
        m_sendThread = nullptr;
    }
    // The host side may go once the device is detached.
    forgetHost();
    return true;
}

bool QZ_HOSTCALL QZ_HWRemote::onControlValue(int32_t control, int32_t value)
{
    if (control >= 0 && control < RemoteControls::kKnobCount && value >= 0 && value <= 127) {
        auto* message = new (std::nothrow) uint8_t[9]{0xF0, 0x43, 0x10, 0x7F, 0x09, CommandSet::kKnobTurn,
                                                      static_cast<uint8_t>(control), static_cast<uint8_t>(value),
                                                      0xF7};
        if (message)
            receivingQueue().push(message);
        return true;
    }
    if (control == RemoteControls::kVeltraAControl || control == RemoteControls::kVeltraBControl)
        return pressState(control, value != 0);
    return hostProcessControlValue(control, value);
}

bool QZ_HWRemote::fireControl(int32_t control)
{
    hostProcessControlValue(control, 127);
    return hostProcessControlValue(control, 0);
}

// VeltraA and VeltraB pressed together fire a function of their own: the
// first press switches the host to the "Simultaneous Press" mode, and a
// button pressed in that mode fires its mapping there. A single button fires
// its own function on release.
bool QZ_HWRemote::pressState(int32_t control, bool pressed)
{
    using namespace RemoteControls;
    if (pressed) {
        if (m_isDefaultMode) {
            hostSetMode(kSimultaneousMode);
            return true;
        }
        m_pressCount = 2;
        return fireControl(control);
    }
    if (m_pressCount > 0) {
        if (--m_pressCount == 0)
            hostSetMode(kDefaultMode);
        return true;
    }
    hostSetMode(kDefaultMode);
    return fireControl(control);
}

void QZ_HOSTCALL QZ_HWRemote::onMidiMessage(HostMidiMessage* message)
{
    if (!message)
        return;
    int32_t length = 0;
    const uint8_t* data = hostGetSysExData(message, &length);
    if (!data) {
        hostProcessMidiMessage(message);
        return;
    }
    auto* buffer = new (std::nothrow) uint8_t[kMaxSysExLength]();
    if (!buffer)
        return;
    // Only the bytes the host says it holds are read, and the message counts
    // only when its 0xF7 lies among them; the rest of the buffer stays zero.
    const int32_t scanned = std::min(std::max(length, 0), kMaxSysExLength);
    int32_t position = 0;
    while (position < scanned && data[position] != 0xF0)
        ++position;
    bool complete = false;
    for (int32_t copied = 0; position < scanned; ++position) {
        buffer[copied++] = data[position];
        if (data[position] == 0xF7) {
            complete = true;
            break;
        }
    }
    if (complete && CommandSet::startsWithHeader(buffer) && isAcceptedCommand(buffer[CommandSet::kCommandPosition]))
        receivingQueue().push(buffer);
    else
        delete[] buffer;
}

void QZ_HOSTCALL QZ_HWRemote::notify16(void* subject, int32_t first, int32_t second)
{
    if (!subject)
        return;
    HWRemoteBase::notify16(subject, first, second);
}

void QZ_HOSTCALL QZ_HWRemote::onModeChanged(const char* mode)
{
    if (!mode)
        return;
    m_isDefaultMode = equalsText(mode, RemoteControls::kDefaultMode, false);
}

bool QZ_HWRemote::send(const uint8_t* buffer)
{
    if (!buffer || !CommandSet::startsWithHeader(buffer) || !isReplyCommand(buffer[CommandSet::kCommandPosition]))
        return false;
    return hostSendSysEx(buffer);
}
