#pragma once

#include "extension/HWRemoteBase.h"
#include "extension/ISender.h"

#include <cstdint>

class ExtensionThread;

// The keyboard as a remote device of the host: declares its knobs and
// buttons, the default commands and the mixer bank, sends knob turns and the
// keyboard's requests to the service's receiving queue, and hands the
// service's replies from its own outgoing queue to the host's MIDI output.
class QZ_HWRemote : public HWRemoteBase, public ISender {
public:
    QZ_HWRemote() = default;
    ~QZ_HWRemote() override;

    bool QZ_HOSTCALL attachHost(IRemoteDeviceHost* host) override;
    bool QZ_HOSTCALL detachHost() override;
    bool QZ_HOSTCALL onControlValue(int32_t control, int32_t value) override;
    void QZ_HOSTCALL onMidiMessage(HostMidiMessage* message) override;
    void QZ_HOSTCALL notify16(void* subject, int32_t first, int32_t second) override;
    void QZ_HOSTCALL onModeChanged(const char* mode) override;

    // Called by the outgoing worker for each queued reply.
    bool send(const uint8_t* buffer) override;

    int32_t sendQueueIndex() const { return m_sendQueueIndex; }

    // How long detaching waits for the outgoing worker.
    void setStopTimeout(int32_t milliseconds) { m_stopTimeoutMs = milliseconds; }

    // The most bytes of a system-exclusive message the device looks at.
    static constexpr int32_t kMaxSysExLength = 512;

protected:
    void destroy() override;

private:
    void declareMixerBank(IRemoteBank* bank);
    void createSendQueue();
    bool pressState(int32_t control, bool pressed);
    bool fireControl(int32_t control);

    ExtensionThread* m_sendThread = nullptr;
    int32_t m_sendQueueIndex = -1;
    bool m_isDefaultMode = true;
    int8_t m_pressCount = 0;
    int32_t m_stopTimeoutMs = 30000;
    // The outgoing worker did not stop in time and may still call send.
    bool m_workerLetGo = false;
};
