#pragma once

#include "device/midi/AutoResetEvent.h"
#include "device/midi/MPEVENT.h"

#include <QObject>

#include <cstdint>
#include <vector>

class TMIDIEventPushThread;
class TMIDIReaderRefConInterface;

// One MIDI device port. Incoming bytes are turned into events by the stream
// parser here; how bytes arrive and leave is up to the subclass.
class TMIDITransport : public QObject
{
public:
    // A system-exclusive message longer than this is dropped while collected.
    static constexpr std::size_t kMaxSysExBytes = 64 * 1024;

    TMIDITransport();
    ~TMIDITransport() override;

    virtual bool openInput(unsigned int portNumber, TMIDIReaderRefConInterface *receiver, FType fType) = 0;
    virtual void closeInput() = 0;
    virtual bool openOutput(unsigned int portNumber) = 0;
    virtual void closeOutput() = 0;
    virtual bool send(int count, const std::uint8_t *bytes, std::uint8_t status) = 0;
    // Parses a chunk of bytes; a nonzero result stops the push thread.
    virtual int processInput(int count, const std::uint8_t *bytes);

    AutoResetEvent &inputWaiting() { return m_inputWaiting; }

protected:
    int parseShortMessage(int count, const std::uint8_t *bytes);
    int parseSysEx(int count, const std::uint8_t *bytes);

    FType m_fType = FTYPE_ALL;
    AutoResetEvent m_inputWaiting;
    TMIDIReaderRefConInterface *m_receiver = nullptr;
    TMIDIEventPushThread *m_pushThread = nullptr;

private:
    static constexpr std::uint32_t kIdle = 1;

    void deliver(MPEVENT &event);

    MPEVENT m_event;  // its type is the parser state: kIdle or the kind being collected
    std::vector<std::uint8_t> m_collected;
};

// Translates an outgoing event into the transport's sends: 0 when every send
// succeeded, E_FAIL otherwise.
HRESULT sendEvent(TMIDITransport *transport, const MPEVENT &event);
