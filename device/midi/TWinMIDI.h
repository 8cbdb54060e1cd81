#pragma once

#include "device/midi/TMIDITransport.h"
#include "platform/midi/MidiApi.h"

#include <cstdint>

class OutputDoneSignal;
class CircularBuffer;

// A MIDI port on the multimedia MIDI interface. Input: the driver's callback
// queues 12-byte notifications in a ring buffer, the push thread drains it,
// returns each filled buffer to the driver and parses its bytes. Output: short
// messages, or long ones in 4096-byte buffers, larger ones in chunks with a
// pause between them so the keyboard can keep up.
class TWinMIDI : public TMIDITransport
{
public:
    static constexpr int kInputBufferCount = 640;
    static constexpr int kOutputBufferCount = 8;
    static constexpr int kBufferSize = 4096;
    static constexpr int kRingSize = 11520;
    static constexpr int kRecordSize = 12;
    // Kept free for long-data records: one per input buffer and two more.
    static constexpr int kShortMessageReserve = 7704;
    static constexpr std::uint32_t kStopRecord = 0x3C2;

    // How long the sender pauses and waits. Every wait is bounded, so a device
    // that stops answering makes a send fail instead of blocking its caller.
    struct Timing
    {
        int chunkPauseMs = 100;
        int outputWaitMs = 3000;
        int unprepareWaitMs = 1000;
    };
    static Timing timing();
    static void setTiming(const Timing &timing);

    TWinMIDI();
    ~TWinMIDI() override;

    bool openInput(unsigned int portNumber, TMIDIReaderRefConInterface *receiver, FType fType) override;
    void closeInput() override;
    bool openOutput(unsigned int portNumber) override;
    void closeOutput() override;
    bool send(int count, const std::uint8_t *bytes, std::uint8_t status) override;
    int processInput(int count, const std::uint8_t *bytes) override;

    // Bytes of notifications waiting for the push thread (12 per notification).
    int pendingInputBytes() const;
    // Input buffers now queued with the driver, ready to be filled.
    int inputBuffersWithDriver() const;

    bool sendLong(int count, const std::uint8_t *bytes, std::uint8_t status);
    bool sendChunk(int count, const std::uint8_t *bytes, std::uint8_t status, bool wait);

private:
    static void midiInCallback(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                               DWORD_PTR param2);
    static void midiOutCallback(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                DWORD_PTR param2);

    void startPushThread();
    void stopPushThread();
    void queueNotification(UINT message, DWORD_PTR param);
    void returnInputBuffer(MIDIHDR *header);
    MIDIHDR *ownInputHeader(std::uint64_t param) const;
    void freeInputBuffers();
    void freeOutputBuffers();

    MIDIHDR *m_inHeaders = nullptr;
    char *m_inData = nullptr;
    MIDIHDR *m_outHeaders = nullptr;
    char *m_outData = nullptr;
    HMIDIIN m_midiIn = nullptr;
    HMIDIOUT m_midiOut = nullptr;
    bool m_acceptInput = false;  // read and written under the ring buffer's lock
    CircularBuffer *m_ring = nullptr;
    OutputDoneSignal *m_outputDone = nullptr;
    std::uint8_t m_received[kBufferSize];  // the push thread's copy of one input buffer
};
