/*
 * Turns a byte stream into events for the receiver, and outgoing events into device sends.
 * processInput() walks a chunk and passes what it does not skip to the short-message or
 * system-exclusive parser, whose return value is the number of bytes to move on. The type of
 * m_event carries the state between calls, so a system-exclusive message may arrive in several
 * chunks while m_collected holds its bytes. sendEvent() works the other way and uses no parser
 * state, only the transport's send().
 */
#include "device/midi/TMIDITransport.h"

#include "device/midi/TMIDIReaderRefConInterface.h"
#include "platform/midi/MidiStatus.h"

#include "device/midi/TMIDIEventPushThread.h"

TMIDITransport::TMIDITransport()
{
    m_event.type = kIdle;
}

TMIDITransport::~TMIDITransport()
{
    // Subclasses stop their push thread when they close the input; one left
    // over is stopped here.
    if (m_pushThread) {
        // Request first, then wake: in the other order the thread could check too early and sleep
        // again. With the subclass already destroyed, the base processInput() runs and returns 0,
        // so only the request ends the loop.
        m_pushThread->requestInterruption();
        m_inputWaiting.set();
        m_pushThread->waitForEnd();
        delete m_pushThread;
    }
}

void TMIDITransport::deliver(MPEVENT &event)
{
    if (m_receiver)
        m_receiver->handleEvent(event);
}

int TMIDITransport::processInput(int count, const std::uint8_t *bytes)
{
    if (!bytes || count <= 0)
        return 0;
    int pos = 0;
    while (pos < count) {
        const std::uint8_t b = bytes[pos];
        const int rest = count - pos;
        const bool collecting = m_event.type != kIdle;
        if (b >= 0x80) {
            if (!collecting) {
                if (b == 0xF0 || b == 0xF7)
                    pos += parseSysEx(rest, bytes + pos);
                else if (b >= 0xF1 && b <= 0xF6)
                    pos += 1;
                else
                    pos += parseShortMessage(rest, bytes + pos);
            } else if (b >= 0xF8) {
                pos += 1;  // real-time byte between two pieces of a message
            } else {
                // Any other status ends the message being collected.
                static const std::uint8_t end = 0xF7;
                // Closes the unfinished message with an F7 of its own. A byte other than F7 stays
                // unread for the next pass, now idle: when a chunk F0 01 02 is followed by one
                // starting with 90, the receiver gets 01 02 F7 and then the note-on.
                parseSysEx(1, &end);
                if (b == 0xF7)
                    pos += 1;
            }
        } else if (!collecting) {
            while (pos < count && bytes[pos] < 0x80)
                ++pos;  // data bytes without a status
        } else {
            pos += parseSysEx(rest, bytes + pos);
        }
    }
    return 0;
}

// Expects a status byte first and one message per chunk, since it reports up to four bytes as
// consumed; a message cut short is dropped.
int TMIDITransport::parseShortMessage(int count, const std::uint8_t *bytes)
{
    const std::uint8_t status = bytes[0];
    const int length = MidiStatus::shortMessageLength(status);
    if (count < length)
        return count;

    MPEVENT event;
    if (status >= 0xF8) {
        event.type = MPEVENT_SYSTEM;
        event.shortData[1] = status;
    } else if (status < 0xF0) {
        static const std::uint32_t kinds[8] = {MPEVENT_NOTE_OFF,       MPEVENT_NOTE_ON,
                                               MPEVENT_POLY_PRESSURE,  MPEVENT_CONTROL_CHANGE,
                                               MPEVENT_PROGRAM_CHANGE, MPEVENT_CHANNEL_PRESSURE,
                                               MPEVENT_PITCH_BEND,     0};
        // Status 0x93 gives index 9 - 8 = 1, a note-on, and channel 3.
        event.type = kinds[(status >> 4) - 8];
        event.channel = status & 0x0F;
        event.shortData[0] = bytes[1];
        event.shortData[1] = length > 2 ? bytes[2] : 0;
    } else {
        // F2 and F3 reach here only from a caller other than the stream walk;
        // they carry nothing for the receivers.
        return count < 4 ? count : 4;
    }
    deliver(event);
    return count < 4 ? count : 4;
}

int TMIDITransport::parseSysEx(int count, const std::uint8_t *bytes)
{
    const std::uint8_t b = bytes[0];
    const bool endsMessage = bytes[count - 1] == 0xF7;
    if (m_event.type == kIdle) {
        if (count > 1 && endsMessage) {
            // A whole message in one chunk goes out without copying.
            MPEVENT event;
            // The status byte is left out and the closing F7 kept: F0 7E 01 F7 goes out as the
            // three bytes 7E 01 F7. The collected path below builds the same layout.
            event.type = b == 0xF0 ? MPEVENT_SYSEX : MPEVENT_SYSEX_CONTINUATION;
            event.data = bytes + 1;
            event.length = count - 1;
            deliver(event);
            return count;
        }
        m_collected.clear();
        m_event = MPEVENT();
        m_event.type = b == 0xF0 ? MPEVENT_SYSEX : MPEVENT_SYSEX_CONTINUATION;
    }
    // One byte over the limit is allowed for the status. After a drop the state is idle, so
    // processInput() skips the data bytes that still follow.
    if (m_collected.size() + static_cast<std::size_t>(count) > kMaxSysExBytes + 1) {
        // Too long for any message this program speaks: dropped whole.
        m_collected.clear();
        m_collected.shrink_to_fit();
        m_event.type = kIdle;
        return count;
    }
    m_collected.insert(m_collected.end(), bytes, bytes + count);
    if (endsMessage) {
        MPEVENT event = m_event;
        event.data = m_collected.data() + 1;
        event.length = static_cast<std::int32_t>(m_collected.size() - 1);
        deliver(event);
        m_collected.clear();
        m_event.type = kIdle;
    }
    return count;
}

HRESULT sendEvent(TMIDITransport *transport, const MPEVENT &event)
{
    if (!transport)
        return E_FAIL;
    const std::uint8_t channel = event.channel & 0x0F;
    auto control = [&](std::uint8_t controller, std::uint8_t value) {
        const std::uint8_t bytes[2] = {controller, value};
        return transport->send(2, bytes, 0xB0 | channel);
    };
    switch (event.type) {
    case MPEVENT_SYSEX:
    case MPEVENT_SYSEX_CONTINUATION:
        if (event.length < 0 || (event.length > 0 && !event.data))
            return E_FAIL;
        return transport->send(event.length, event.data, event.type == MPEVENT_SYSEX ? 0xF0 : 0xF7) ? S_OK : E_FAIL;
    case MPEVENT_NRPN:
    case MPEVENT_RPN: {
        const bool nrpn = event.type == MPEVENT_NRPN;
        // Parameter number high and low, then value high and low, each as its own control change;
        // a failure midway leaves the earlier ones sent.
        const std::uint8_t controllers[4] = {std::uint8_t(nrpn ? 99 : 101), std::uint8_t(nrpn ? 98 : 100), 6, 38};
        for (int i = 0; i < 4; ++i)
            if (!control(controllers[i], event.shortData[i]))
                return E_FAIL;
        return S_OK;
    }
    case MPEVENT_BANK_PROGRAM:
        if (!control(0, event.shortData[0]) || !control(32, event.shortData[1]))
            return E_FAIL;
        return transport->send(1, &event.shortData[2], 0xC0 | channel) ? S_OK : E_FAIL;
    case MPEVENT_NOTE_OFF:
    case MPEVENT_NOTE_ON:
    case MPEVENT_POLY_PRESSURE:
    case MPEVENT_CONTROL_CHANGE:
    case MPEVENT_PROGRAM_CHANGE:
    case MPEVENT_CHANNEL_PRESSURE:
    case MPEVENT_PITCH_BEND: {
        int index = 0;
        // Relies on the channel types being consecutive bits in status order: control change is
        // three shifts from note-off, giving 0x80 + 0x30 = 0xB0. A type outside that row must not
        // get here, as the loop would not find it.
        while ((MPEVENT_NOTE_OFF << index) != event.type)
            ++index;
        const std::uint8_t status = std::uint8_t(0x80 + (index << 4)) | channel;
        const int count = (event.type == MPEVENT_PROGRAM_CHANGE || event.type == MPEVENT_CHANNEL_PRESSURE) ? 1 : 2;
        return transport->send(count, event.shortData, status) ? S_OK : E_FAIL;
    }
    default:
        return E_FAIL;
    }
}
