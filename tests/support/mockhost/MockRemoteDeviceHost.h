#pragma once

#include "extension/host/IRemoteDeviceHost.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A MIDI message as the mock host hands it to a device.
struct HostMidiMessage {
    std::vector<uint8_t> bytes;
    bool systemExclusive = false;
    // The length the host reports; -1 means the size of bytes.
    int32_t reportedLength = -1;
};

// Every declaration a device makes, one line each, in order.
class DeclarationLog {
public:
    void add(std::string line);
    std::vector<std::string> lines() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class MockRemoteSubBank : public RefCountedMock<IRemoteSubBank> {
public:
    explicit MockRemoteSubBank(DeclarationLog& log) : m_log(log) {}

    void QZ_HOSTCALL reserved3() override {}
    void QZ_HOSTCALL reserved4() override {}
    void QZ_HOSTCALL reserved5() override {}
    tresult QZ_HOSTCALL mapFunction(const char* mode, const char* control, const char* label, void* extra) override;

private:
    DeclarationLog& m_log;
};

class MockRemoteBank : public RefCountedMock<IRemoteBank> {
public:
    explicit MockRemoteBank(DeclarationLog& log) : m_log(log), m_subBank(log) {}

    // Whether addSubBank answers with a sub-bank.
    void offerSubBank(bool offered) { m_subBankOffered = offered; }
    MockRemoteSubBank& subBank() { return m_subBank; }

    void QZ_HOSTCALL reserved3() override {}
    void QZ_HOSTCALL reserved4() override {}
    tresult QZ_HOSTCALL addMode(const char* mode) override;
    tresult QZ_HOSTCALL mapCommand(const char* mode, const char* control, const char* category, int32_t slot,
                                   const char* command, uint32_t flags) override;
    void QZ_HOSTCALL reserved7() override {}
    IRemoteSubBank* QZ_HOSTCALL addSubBank(const char* name, const char* title, int32_t first, int32_t second,
                                           int32_t third) override;

private:
    DeclarationLog& m_log;
    MockRemoteSubBank m_subBank;
    bool m_subBankOffered = true;
};

// The host's side of one remote device: records what the device declares and
// what it asks the host to do, and collects the system-exclusive messages it
// sends (from the device's worker thread).
class MockRemoteDeviceHost : public RefCountedMock<IRemoteDeviceHost> {
public:
    MockRemoteDeviceHost() : m_mixer(m_log) {}

    DeclarationLog& log() { return m_log; }
    MockRemoteBank& mixer() { return m_mixer; }
    void offerMixerBank(bool offered) { m_mixerOffered = offered; }

    // The messages sent so far, each up to and including its 0xF7.
    std::vector<std::vector<uint8_t>> sentSysEx() const;
    // Waits until count messages were sent; false after timeoutMs.
    bool waitForSysEx(size_t count, int timeoutMs) const;
    // While held, sendSysEx blocks (as a stalled MIDI driver would) until released.
    void holdSends();
    void releaseSends();
    bool waitUntilSending(int timeoutMs) const;

    tresult QZ_HOSTCALL setCapability(uint32_t code, int32_t value) override;
    void QZ_HOSTCALL reserved4() override {}
    void QZ_HOSTCALL reserved5() override {}
    bool QZ_HOSTCALL query6(void* argument) override;
    bool QZ_HOSTCALL query7(void* argument) override;
    bool QZ_HOSTCALL query8(void* argument) override;
    tresult QZ_HOSTCALL addCommands(const CommandRow* rows, int32_t count) override;
    IRemoteBank* QZ_HOSTCALL getBank(const char* name) override;
    void QZ_HOSTCALL reserved11() override {}
    void QZ_HOSTCALL processMidiMessage(HostMidiMessage* message) override;
    const uint8_t* QZ_HOSTCALL getSysExData(HostMidiMessage* message, int32_t* length) override;
    void QZ_HOSTCALL reserved14() override {}
    bool QZ_HOSTCALL processControlValue(int32_t control, int32_t value) override;
    void QZ_HOSTCALL notify16(void* subject, int32_t first, int32_t second) override;
    void QZ_HOSTCALL reserved17() override {}
    bool QZ_HOSTCALL sendSysEx(const uint8_t* message) override;
    void QZ_HOSTCALL reserved19() override {}
    tresult QZ_HOSTCALL setMode(const char* mode) override;
    void QZ_HOSTCALL reserved21() override {}
    tresult QZ_HOSTCALL addControl(const ControlRecord* control) override;

private:
    DeclarationLog m_log;
    MockRemoteBank m_mixer;
    bool m_mixerOffered = true;
    mutable std::mutex m_sysExMutex;
    mutable std::condition_variable m_sysExArrived;
    std::vector<std::vector<uint8_t>> m_sysEx;
    bool m_sendsHeld = false;
    bool m_sending = false;
};
