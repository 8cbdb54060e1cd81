/*
 * Passes calls in both directions between the host and a remote device. Incoming control values,
 * MIDI messages and notify16 go through the virtual host helpers in the lower half, which derived
 * devices also use for their own calls, so overriding a helper changes both paths. The three
 * queries go straight to the attached host. Without a host, the forwards return false, null or
 * kResultFalse, or do nothing.
 */
#include "extension/HWRemoteBase.h"


void* HWRemoteBase::interfaceFor(const TUID iid)
{
    // One pointer answers all three identifiers, which works only while these interfaces form a
    // single inheritance chain ending in IHWRemote. No reference is added here.
    if (FUnknown::iid.equals(iid) || IPluginBase::iid.equals(iid) || IHWRemote::iid.equals(iid))
        return static_cast<IHWRemote*>(this);
    return nullptr;
}

void HWRemoteBase::destroy()
{
    // Requires an object made with plain new; a derived class that is allocated differently has to
    // override this.
    delete this;
}

tresult QZ_HOSTCALL HWRemoteBase::initialize(FUnknown*)
{
    return kResultOk;
}

tresult QZ_HOSTCALL HWRemoteBase::terminate()
{
    return kResultOk;
}

bool QZ_HOSTCALL HWRemoteBase::attachHost(IRemoteDeviceHost* host)
{
    // A null host is accepted and puts every forward back to its fallback result.
    m_host = host;
    return true;
}

bool QZ_HOSTCALL HWRemoteBase::detachHost()
{
    return true;
}

bool QZ_HOSTCALL HWRemoteBase::query6(void* argument)
{
    // The atomic is read once, so the null test and the call use the same pointer even if another
    // thread changes m_host in between. The copy does not keep the host alive.
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->query6(argument) : false;
}

bool QZ_HOSTCALL HWRemoteBase::query7(void* argument)
{
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->query7(argument) : false;
}

bool QZ_HOSTCALL HWRemoteBase::query8(void* argument)
{
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->query8(argument) : false;
}

bool QZ_HOSTCALL HWRemoteBase::onControlValue(int32_t control, int32_t value)
{
    return hostProcessControlValue(control, value);
}

void QZ_HOSTCALL HWRemoteBase::onMidiMessage(HostMidiMessage* message)
{
    hostProcessMidiMessage(message);
}

void QZ_HOSTCALL HWRemoteBase::notify16(void* subject, int32_t first, int32_t second)
{
    hostNotify16(subject, first, second);
}

// These notices are dropped here; a derived device overrides the ones it needs.
void QZ_HOSTCALL HWRemoteBase::notice13(void*) {}
void QZ_HOSTCALL HWRemoteBase::notice14(void*) {}
void QZ_HOSTCALL HWRemoteBase::notice15(void*) {}
void QZ_HOSTCALL HWRemoteBase::onModeChanged(const char*) {}
void QZ_HOSTCALL HWRemoteBase::notice17(void*) {}

tresult HWRemoteBase::hostSetCapability(uint32_t code, int32_t value)
{
    IRemoteDeviceHost* attached = m_host;
    // A caller cannot tell a missing host from one that itself answered kResultFalse.
    return attached ? attached->setCapability(code, value) : kResultFalse;
}

tresult HWRemoteBase::hostAddCommands(const CommandRow* rows, int32_t count)
{
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->addCommands(rows, count) : kResultFalse;
}

IRemoteBank* HWRemoteBase::hostGetBank(const char* name)
{
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->getBank(name) : nullptr;
}

void HWRemoteBase::hostProcessMidiMessage(HostMidiMessage* message)
{
    if (IRemoteDeviceHost* attached = m_host)
        attached->processMidiMessage(message);
}

const uint8_t* HWRemoteBase::hostGetSysExData(HostMidiMessage* message, int32_t* length)
{
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->getSysExData(message, length) : nullptr;
}

bool HWRemoteBase::hostProcessControlValue(int32_t control, int32_t value)
{
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->processControlValue(control, value) : false;
}

void HWRemoteBase::hostNotify16(void* subject, int32_t first, int32_t second)
{
    if (IRemoteDeviceHost* attached = m_host)
        attached->notify16(subject, first, second);
}

bool HWRemoteBase::hostSendSysEx(const uint8_t* message)
{
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->sendSysEx(message) : false;
}

tresult HWRemoteBase::hostSetMode(const char* mode)
{
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->setMode(mode) : kResultFalse;
}

tresult HWRemoteBase::hostAddControl(const ControlRecord* control)
{
    IRemoteDeviceHost* attached = m_host;
    return attached ? attached->addControl(control) : kResultFalse;
}
