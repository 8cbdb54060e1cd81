/*
 * Records what a module declares and sends to a remote device host, so that tests can compare it
 * as text or bytes. Declaration and input calls become log lines in call order, with missing
 * strings written as "null". Outgoing SysEx messages are stored apart under their own mutex, and
 * one condition variable serves those who wait for arrival, for a send in progress and for
 * release. A test can hold sends to keep a sending thread blocked at a known point.
 */
#include "tests/support/mockhost/MockRemoteDeviceHost.h"

#include <chrono>
#include <cstdio>

namespace {

std::string text(const char* value)
{
    // Building a std::string from a null pointer is undefined, so null is replaced by a word that
    // shows in the log.
    return value ? value : "null";
}

std::string fourCharacters(uint32_t code)
{
    std::string characters;
    // The highest byte comes first: 0x41424344 gives "ABCD".
    for (int shift = 24; shift >= 0; shift -= 8)
        characters.push_back(static_cast<char>((code >> shift) & 0xFF));
    return characters;
}

std::string hex(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", value);
    return buffer;
}

} // namespace

void DeclarationLog::add(std::string line)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_lines.push_back(std::move(line));
}

std::vector<std::string> DeclarationLog::lines() const
{
    // A copy is returned, so the caller can go through it while other threads keep adding lines.
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_lines;
}

void DeclarationLog::clear()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_lines.clear();
}

tresult QZ_HOSTCALL MockRemoteSubBank::mapFunction(const char* mode, const char* control, const char* label,
                                                   void* extra)
{
    // Just the presence of the extra pointer is logged, because its address would differ between
    // runs.
    m_log.add("mapFunction " + text(mode) + "|" + text(control) + "|" + text(label) + "|"
              + (extra ? "extra" : "null"));
    return kResultOk;
}

tresult QZ_HOSTCALL MockRemoteBank::addMode(const char* mode)
{
    m_log.add("addMode " + text(mode));
    return kResultOk;
}

tresult QZ_HOSTCALL MockRemoteBank::mapCommand(const char* mode, const char* control, const char* category,
                                               int32_t slot, const char* command, uint32_t flags)
{
    m_log.add("mapCommand " + text(mode) + "|" + text(control) + "|" + text(category) + "|"
              + std::to_string(slot) + "|" + text(command) + "|" + hex(flags));
    return kResultOk;
}

IRemoteSubBank* QZ_HOSTCALL MockRemoteBank::addSubBank(const char* name, const char* title, int32_t first,
                                                       int32_t second, int32_t third)
{
    m_log.add("addSubBank " + text(name) + "|" + text(title) + "|" + std::to_string(first) + "|"
              + std::to_string(second) + "|" + std::to_string(third));
    // The call is logged even when no sub-bank is offered. Every accepted call returns the same
    // object, so it is the order of the log that ties later mappings to a name.
    return m_subBankOffered ? &m_subBank : nullptr;
}

std::vector<std::vector<uint8_t>> MockRemoteDeviceHost::sentSysEx() const
{
    std::lock_guard<std::mutex> guard(m_sysExMutex);
    return m_sysEx;
}

bool MockRemoteDeviceHost::waitForSysEx(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_sysExMutex);
    // Returns true as soon as the count is reached, at once if it already was, and false when the
    // time runs out first. The count covers all messages stored so far, not those since the call.
    return m_sysExArrived.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_sysEx.size() >= count; });
}

void MockRemoteDeviceHost::holdSends()
{
    std::lock_guard<std::mutex> guard(m_sysExMutex);
    // Takes effect for sends that have not yet passed their wait; pair it with releaseSends, or
    // the sending thread stays blocked.
    m_sendsHeld = true;
}

void MockRemoteDeviceHost::releaseSends()
{
    {
        std::lock_guard<std::mutex> guard(m_sysExMutex);
        m_sendsHeld = false;
    }
    // Notified after the lock is given up, so woken threads can take the mutex right away.
    m_sysExArrived.notify_all();
}

bool MockRemoteDeviceHost::waitUntilSending(int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_sysExMutex);
    // Call holdSends first. A send that is not held sets and clears the flag under one unbroken
    // lock, so this wait would not see it.
    return m_sysExArrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return m_sending; });
}

tresult QZ_HOSTCALL MockRemoteDeviceHost::setCapability(uint32_t code, int32_t value)
{
    m_log.add("setCapability " + fourCharacters(code) + " " + std::to_string(value));
    return kResultOk;
}

bool QZ_HOSTCALL MockRemoteDeviceHost::query6(void*)
{
    m_log.add("query6");
    return true;
}

bool QZ_HOSTCALL MockRemoteDeviceHost::query7(void*)
{
    m_log.add("query7");
    return true;
}

bool QZ_HOSTCALL MockRemoteDeviceHost::query8(void*)
{
    m_log.add("query8");
    return true;
}

tresult QZ_HOSTCALL MockRemoteDeviceHost::addCommands(const CommandRow* rows, int32_t count)
{
    m_log.add("addCommands " + std::to_string(count));
    // A null table or a count of zero or less logs the count line alone; two rows give three lines
    // in total.
    for (int32_t i = 0; rows && i < count; ++i)
        m_log.add("command " + text(rows[i].label) + "|" + text(rows[i].category) + "|" + text(rows[i].command));
    return kResultOk;
}

IRemoteBank* QZ_HOSTCALL MockRemoteDeviceHost::getBank(const char* name)
{
    // Logged before the checks, so a request for an unknown or withheld bank can be seen too.
    m_log.add("getBank " + text(name));
    return m_mixerOffered && name && std::string(name) == "Mixer" ? &m_mixer : nullptr;
}

void QZ_HOSTCALL MockRemoteDeviceHost::processMidiMessage(HostMidiMessage* message)
{
    m_log.add("processMidiMessage " + std::to_string(message ? message->bytes.size() : 0));
}

const uint8_t* QZ_HOSTCALL MockRemoteDeviceHost::getSysExData(HostMidiMessage* message, int32_t* length)
{
    if (!message || !message->systemExclusive)
        return nullptr;
    // A reported length of zero or more replaces the real size, which lets a test claim 2 for a
    // message of 6 bytes; a negative one gives the real size. The returned pointer belongs to the
    // message.
    if (length)
        *length = message->reportedLength >= 0 ? message->reportedLength
                                               : static_cast<int32_t>(message->bytes.size());
    return message->bytes.data();
}

bool QZ_HOSTCALL MockRemoteDeviceHost::processControlValue(int32_t control, int32_t value)
{
    m_log.add("processControlValue " + std::to_string(control) + " " + std::to_string(value));
    return true;
}

void QZ_HOSTCALL MockRemoteDeviceHost::notify16(void*, int32_t first, int32_t second)
{
    m_log.add("notify16 " + std::to_string(first) + " " + std::to_string(second));
}

bool QZ_HOSTCALL MockRemoteDeviceHost::sendSysEx(const uint8_t* message)
{
    if (!message)
        return false;
    std::vector<uint8_t> bytes;
    // The message ends at its first 0xF7; a runaway one is cut off.
    for (size_t i = 0; i < 4096; ++i) {
        // The end byte is stored as well: F0 01 F7 55 is kept as F0 01 F7. Without an F7 the first
        // 4096 bytes are read, so the caller's buffer must reach that far.
        bytes.push_back(message[i]);
        if (message[i] == 0xF7)
            break;
    }
    std::unique_lock<std::mutex> guard(m_sysExMutex);
    m_sending = true;
    // Wakes waitUntilSending. All waiters share this condition variable with different conditions,
    // so waking a single one could pick the wrong thread.
    m_sysExArrived.notify_all();
    // Waiting gives up the mutex, which lets releaseSends and the query methods in while this send
    // is held.
    m_sysExArrived.wait(guard, [&] { return !m_sendsHeld; });
    m_sending = false;
    // Stored after the hold ends, so a held message does not yet count for waitForSysEx or appear
    // in sentSysEx.
    m_sysEx.push_back(std::move(bytes));
    m_sysExArrived.notify_all();
    return true;
}

tresult QZ_HOSTCALL MockRemoteDeviceHost::setMode(const char* mode)
{
    m_log.add("setMode " + text(mode));
    return kResultOk;
}

tresult QZ_HOSTCALL MockRemoteDeviceHost::addControl(const ControlRecord* control)
{
    if (!control)
        return kInvalidArgument;
    // The status is written in hexadecimal and the other numbers in decimal, so a status of 176
    // reads 0xB0. A null record is refused above without a log line.
    m_log.add("addControl " + text(control->name) + "|" + hex(control->status) + "|"
              + std::to_string(control->channel) + "|" + std::to_string(control->number) + "|"
              + std::to_string(control->maximum) + "|" + std::to_string(control->kind));
    return kResultOk;
}
