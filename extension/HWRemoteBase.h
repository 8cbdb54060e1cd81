#pragma once

#include "extension/base/RefCountedObject.h"
#include "extension/host/IHWRemote.h"

#include <atomic>
#include <cstdint>

// A remote device that passes everything to the host: it keeps the reference
// count and the attached host side, and offers one forwarding operation per
// host operation. Calls to the host are skipped while none is attached.
class HWRemoteBase : public RefCountedObject<HWRemoteBase, IHWRemote> {
public:
    tresult QZ_HOSTCALL initialize(FUnknown* context) override;
    tresult QZ_HOSTCALL terminate() override;
    bool QZ_HOSTCALL attachHost(IRemoteDeviceHost* host) override;
    bool QZ_HOSTCALL detachHost() override;
    bool QZ_HOSTCALL query6(void* argument) override;
    bool QZ_HOSTCALL query7(void* argument) override;
    bool QZ_HOSTCALL query8(void* argument) override;
    bool QZ_HOSTCALL onControlValue(int32_t control, int32_t value) override;
    void QZ_HOSTCALL onMidiMessage(HostMidiMessage* message) override;
    void QZ_HOSTCALL notify16(void* subject, int32_t first, int32_t second) override;
    void QZ_HOSTCALL notice13(void* argument) override;
    void QZ_HOSTCALL notice14(void* argument) override;
    void QZ_HOSTCALL notice15(void* argument) override;
    void QZ_HOSTCALL onModeChanged(const char* mode) override;
    void QZ_HOSTCALL notice17(void* argument) override;
    virtual ~HWRemoteBase() = default;

protected:
    HWRemoteBase() = default;

    // Called by the last release; frees the object.
    virtual void destroy();

    IRemoteDeviceHost* host() const { return m_host; }
    void forgetHost() { m_host = nullptr; }

    virtual tresult hostSetCapability(uint32_t code, int32_t value);
    virtual tresult hostAddCommands(const CommandRow* rows, int32_t count);
    virtual IRemoteBank* hostGetBank(const char* name);
    virtual void hostProcessMidiMessage(HostMidiMessage* message);
    virtual const uint8_t* hostGetSysExData(HostMidiMessage* message, int32_t* length);
    virtual bool hostProcessControlValue(int32_t control, int32_t value);
    virtual void hostNotify16(void* subject, int32_t first, int32_t second);
    virtual bool hostSendSysEx(const uint8_t* message);
    virtual tresult hostSetMode(const char* mode);
    virtual tresult hostAddControl(const ControlRecord* control);

private:
    friend class RefCountedObject<HWRemoteBase, IHWRemote>;
    void* interfaceFor(const TUID iid);
    // The last release destroys the device.
    void lastRelease() { destroy(); }

    // Held without a reference: the host keeps it while the device is attached.
    std::atomic<IRemoteDeviceHost*> m_host{nullptr};
};
