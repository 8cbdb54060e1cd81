/*
 * Moves MIDI data between the driver and the transport's parser and senders. On input, the
 * driver's callback only queues a record and sets the event, the push thread takes records out in
 * processInput(), and the owner opens and closes the port; they share the ring buffer and
 * m_acceptInput under the ring's lock. Closing queues a stop record, joins the push thread, and
 * only then resets the device and frees its buffers. On output the calling thread does the work,
 * borrowing one of eight buffers per chunk and, when more chunks follow, waiting for the driver's
 * done callback.
 */
#include "device/midi/TWinMIDI.h"

#include "device/midi/CircularBuffer.h"
#include "device/midi/MidiLog.h"
#include "device/midi/OutputDoneSignal.h"
#include "device/midi/TMIDIEventPushThread.h"
#include "platform/midi/MidiStatus.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

#include <cstring>

namespace {

QMutex g_timingMutex;
TWinMIDI::Timing g_timing;

} // namespace

TWinMIDI::Timing TWinMIDI::timing()
{
    QMutexLocker locker(&g_timingMutex);
    return g_timing;
}

void TWinMIDI::setTiming(const Timing &timing)
{
    QMutexLocker locker(&g_timingMutex);
    g_timing = timing;
}

TWinMIDI::TWinMIDI() = default;

TWinMIDI::~TWinMIDI()
{
    // Has to happen here and not in the base destructor: the push thread calls this class's
    // processInput() and uses its ring. On a side that was never opened, neither call touches a
    // device.
    closeInput();
    closeOutput();
}

// ------------------------------------------------------------------ input

bool TWinMIDI::openInput(unsigned int portNumber, TMIDIReaderRefConInterface *receiver, FType fType)
{
    if (m_midiIn || portNumber == 0)
        return false;
    m_receiver = receiver;

    m_ring = new CircularBuffer(kRingSize, true);
    m_inHeaders = new MIDIHDR[kInputBufferCount]();
    m_inData = new char[std::size_t(kInputBufferCount) * kBufferSize];
    for (int i = 0; i < kInputBufferCount; ++i)
        m_inHeaders[i].lpData = m_inData + std::size_t(i) * kBufferSize;

    // Ring, headers and acceptance flag must be ready before midiInOpen(), since the callback may
    // run from then on.
    m_ring->lock();
    m_acceptInput = true;
    m_ring->unlock();
    m_fType = fType;

    if (midiInOpen(&m_midiIn, portNumber - 1, &TWinMIDI::midiInCallback, reinterpret_cast<DWORD_PTR>(this),
                   CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        m_midiIn = nullptr;
        closeInput();
        return false;
    }
    for (int i = 0; i < kInputBufferCount; ++i) {
        MIDIHDR *header = &m_inHeaders[i];
        header->dwBufferLength = kBufferSize;
        if (midiInPrepareHeader(m_midiIn, header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR)
            continue;
        if (midiInAddBuffer(m_midiIn, header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
            closeInput();
            return false;
        }
    }
    startPushThread();
    if (midiInStart(m_midiIn) != MMSYSERR_NOERROR) {
        closeInput();
        return false;
    }
    return true;
}

void TWinMIDI::midiInCallback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto *self = reinterpret_cast<TWinMIDI *>(instance);
    if (self)
        self->queueNotification(message, param1);
}

void TWinMIDI::queueNotification(UINT message, DWORD_PTR param)
{
    int needed;
    switch (message) {
    case MIM_DATA:
        if (m_fType & FTYPE_DROP_SHORT)
            return;
        // 7704 bytes are 642 records of 12, so once the short message has taken its own 12 there
        // is still room for a record from each of the 640 buffers and one more.
        needed = kShortMessageReserve;
        break;
    case MIM_LONGDATA:
    case MIM_LONGERROR:
        // Queued even when the port drops system-exclusive data: the push
        // thread must still give the buffer back to the driver.
        needed = kRecordSize;
        break;
    default:
        return;
    }
    m_ring->lock();
    if (m_acceptInput && m_ring->freeSpace() >= needed) {
        const std::uint32_t code = message;
        const std::uint64_t value = param;
        m_ring->write(&code, sizeof code);
        m_ring->write(&value, sizeof value);
    }
    // Copied while the lock is held, so the event can be set after unlocking. It is set even when
    // the record found no room, because the records already there still need draining.
    const bool accept = m_acceptInput;
    m_ring->unlock();
    if (accept)
        m_inputWaiting.set();
}

MIDIHDR *TWinMIDI::ownInputHeader(std::uint64_t param) const
{
    // Only a header of this port is ever touched: the value must point at
    // the start of one of the port's headers, which lie in one array.
    if (!m_inHeaders)
        return nullptr;
    const std::uint64_t first = reinterpret_cast<std::uint64_t>(m_inHeaders);
    if (param < first)
        return nullptr;
    const std::uint64_t offset = param - first;
    // With S the size of a header, offset 3 * S is header 3, an offset between two headers fails
    // the remainder test, and 640 * S lies just past the array.
    if (offset % sizeof(MIDIHDR) != 0 || offset / sizeof(MIDIHDR) >= std::uint64_t(kInputBufferCount))
        return nullptr;
    return &m_inHeaders[offset / sizeof(MIDIHDR)];
}

void TWinMIDI::returnInputBuffer(MIDIHDR *header)
{
    QDeadlineTimer deadline(timing().unprepareWaitMs);
    MMRESULT result;
    while ((result = midiInUnprepareHeader(m_midiIn, header, sizeof(MIDIHDR))) == MIDIERR_STILLPLAYING) {
        if (deadline.hasExpired())
            return;  // the buffer stays with the driver; the port has one fewer
        QThread::yieldCurrentThread();
    }
    if (result != MMSYSERR_NOERROR)
        return;
    // The driver wants the flags cleared for a fresh prepare. If preparing or queuing fails, the
    // buffer stays out of use until the port is closed.
    header->dwFlags = 0;
    header->dwBytesRecorded = 0;
    if (midiInPrepareHeader(m_midiIn, header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR)
        midiInAddBuffer(m_midiIn, header, sizeof(MIDIHDR));
}

int TWinMIDI::processInput(int, const std::uint8_t *)
{
    m_ring->lock();
    // One wake may stand for many notifications, so all whole records are taken. The lock is
    // released while one is handled; otherwise a slow receiver would hold up the driver's
    // callback.
    while (m_ring->count() >= kRecordSize) {
        std::uint32_t code = 0;
        std::uint64_t param = 0;
        m_ring->read(&code, sizeof code);
        m_ring->read(&param, sizeof param);
        m_ring->unlock();

        if (code == kStopRecord)
            return 1;
        // The status is the low byte: 0x643C90 unpacks to 90 3C 64, a note-on for key 60 with
        // velocity 100.
        if (code == MIM_DATA) {
            // Only the message's own bytes: the zero padding of the packed form
            // would be taken as data by a system-exclusive message that a
            // real-time byte interrupts between two of its buffers.
            const std::uint8_t packed[4] = {std::uint8_t(param), std::uint8_t(param >> 8),
                                            std::uint8_t(param >> 16), 0};
            TMIDITransport::processInput(MidiStatus::shortMessageLength(packed[0]), packed);
        } else if (code == MIM_LONGDATA || code == MIM_LONGERROR) {
            if (MIDIHDR *header = ownInputHeader(param)) {
                // Stays 0 for an error record, so its buffer goes back to the driver but nothing
                // is parsed.
                int length = 0;
                if (code == MIM_LONGDATA) {
                    length = int(header->dwBytesRecorded < DWORD(kBufferSize) ? header->dwBytesRecorded
                                                                               : kBufferSize);
                    // Copied out before the buffer is returned, because the driver may refill it
                    // while the receiver still works on the bytes.
                    std::memcpy(m_received, header->lpData, length);
                }
                returnInputBuffer(header);
                if (!(m_fType & FTYPE_DROP_SYSEX))
                    TMIDITransport::processInput(length, m_received);
            }
        }
        m_ring->lock();
    }
    m_ring->unlock();
    return 0;
}

int TWinMIDI::pendingInputBytes() const
{
    return m_ring ? m_ring->count() : 0;
}

int TWinMIDI::inputBuffersWithDriver() const
{
    int count = 0;
    for (int i = 0; m_inHeaders && i < kInputBufferCount; ++i)
        if (m_inHeaders[i].dwFlags & MHDR_INQUEUE)
            ++count;
    return count;
}

void TWinMIDI::startPushThread()
{
    m_pushThread = new TMIDIEventPushThread(this);
    m_pushThread->start(QThread::TimeCriticalPriority);
}

void TWinMIDI::stopPushThread()
{
    if (!m_pushThread)
        return;
    // The caller must have queued the stop record first; without it the woken thread finds nothing
    // to end on and the wait below does not return.
    m_inputWaiting.set();
    m_pushThread->waitForEnd();
    delete m_pushThread;
    m_pushThread = nullptr;
}

// Must not run on the push thread, for instance from a receiver's handleEvent(), because it waits
// for that thread to end.
void TWinMIDI::closeInput()
{
    qCDebug(qzMidi, "TWinMIDI::closeInput(%p) BEGIN [[[", static_cast<void *>(m_midiIn));
    if (m_midiIn) {
        m_ring->lock();
        m_acceptInput = false;
        // The stop record must not be lost, so this waits for the push thread to make room. Being
        // last in the ring, it lets the records before it be delivered first.
        while (m_ring->freeSpace() < kRecordSize) {
            m_ring->unlock();
            QThread::msleep(1);
            m_ring->lock();
            m_acceptInput = false;
        }
        const std::uint32_t code = kStopRecord;
        const std::uint64_t zero = 0;
        m_ring->write(&code, sizeof code);
        m_ring->write(&zero, sizeof zero);
        m_ring->unlock();
        if (m_pushThread)
            stopPushThread();
        // The push thread has ended, so no buffer is queued anew after the reset. The reset hands
        // the buffers back, and only then can they be unprepared and the device closed;
        // notifications it causes are ignored because m_acceptInput is false.
        midiInStop(m_midiIn);
        midiInReset(m_midiIn);
        for (int i = 0; i < kInputBufferCount; ++i)
            midiInUnprepareHeader(m_midiIn, &m_inHeaders[i], sizeof(MIDIHDR));
        midiInClose(m_midiIn);
    } else if (m_pushThread) {
        // Opening failed after the thread started; it has nothing to drain.
        m_ring->lock();
        const std::uint32_t code = kStopRecord;
        const std::uint64_t zero = 0;
        m_ring->write(&code, sizeof code);
        m_ring->write(&zero, sizeof zero);
        m_ring->unlock();
        stopPushThread();
    }
    freeInputBuffers();
    qCDebug(qzMidi, "TWinMIDI::closeInput(%p) ]] END", static_cast<void *>(m_midiIn));
    m_midiIn = nullptr;
}

void TWinMIDI::freeInputBuffers()
{
    delete[] m_inHeaders;
    m_inHeaders = nullptr;
    delete[] m_inData;
    m_inData = nullptr;
    delete m_ring;
    m_ring = nullptr;
}

// ------------------------------------------------------------------ output

bool TWinMIDI::openOutput(unsigned int portNumber)
{
    if (m_midiOut || portNumber == 0)
        return false;
    m_outputDone = new OutputDoneSignal;
    m_outHeaders = new MIDIHDR[kOutputBufferCount]();
    m_outData = new char[std::size_t(kOutputBufferCount) * kBufferSize];
    for (int i = 0; i < kOutputBufferCount; ++i)
        m_outHeaders[i].lpData = m_outData + std::size_t(i) * kBufferSize;
    if (midiOutOpen(&m_midiOut, portNumber - 1, &TWinMIDI::midiOutCallback, 0, CALLBACK_FUNCTION)
        != MMSYSERR_NOERROR) {
        m_midiOut = nullptr;
        closeOutput();
        return false;
    }
    return true;
}

void TWinMIDI::midiOutCallback(HMIDIOUT, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR)
{
    if (message != MOM_DONE)
        return;
    auto *header = reinterpret_cast<MIDIHDR *>(param1);
    // Set only for chunks that sendChunk() waits for. The signal travels in the header because the
    // device is opened with no instance value.
    if (header && header->dwUser)
        reinterpret_cast<OutputDoneSignal *>(header->dwUser)->finished(header);
}

void TWinMIDI::closeOutput()
{
    if (m_midiOut) {
        // Makes the driver give up buffers still playing. Memory and signal are freed last, since
        // the done callback may use them until the device is closed.
        midiOutReset(m_midiOut);
        for (int i = 0; i < kOutputBufferCount; ++i)
            midiOutUnprepareHeader(m_midiOut, &m_outHeaders[i], sizeof(MIDIHDR));
        midiOutClose(m_midiOut);
        m_midiOut = nullptr;
    }
    freeOutputBuffers();
}

void TWinMIDI::freeOutputBuffers()
{
    delete[] m_outHeaders;
    m_outHeaders = nullptr;
    delete[] m_outData;
    m_outData = nullptr;
    delete m_outputDone;
    m_outputDone = nullptr;
}

bool TWinMIDI::send(int count, const std::uint8_t *bytes, std::uint8_t status)
{
    if (!m_midiOut)
        return false;
    // Packed low byte first: status 90 with 3C 64 becomes 0x643C90. Data is masked to seven bits
    // so that it cannot pass for a status; bytes after the second are ignored.
    if (status >= 0x80 && status <= 0xEF) {
        if (count < 1 || !bytes)
            return false;
        DWORD message = status;
        if (count == 1)
            message += DWORD(bytes[0] & 0x7F) << 8;
        else
            message += (DWORD(bytes[0] & 0x7F) + (DWORD(bytes[1] & 0x7F) << 8)) << 8;
        return midiOutShortMsg(m_midiOut, message) == MMSYSERR_NOERROR;
    }
    return sendLong(count, bytes, status);
}

// A nonzero status is sent ahead of the data; 0 means the bytes go out as they are. 5000 bytes
// with status F0 make 5001: first F0 plus 4095 bytes, then the other 905. If a chunk fails, the
// earlier ones have already gone out.
bool TWinMIDI::sendLong(int count, const std::uint8_t *bytes, std::uint8_t status)
{
    if (count < 0 || (count > 0 && !bytes))
        return false;
    int total = count + (status != 0 ? 1 : 0);
    if (total <= 0)
        return false;
    for (;;) {
        const int chunk = total < kBufferSize ? total : kBufferSize;
        const bool ok = sendChunk(chunk, bytes, status, total > kBufferSize);
        if (!ok || chunk == total)
            return ok;
        bytes += status != 0 ? chunk - 1 : chunk;
        status = 0;
        total -= chunk;
        // Unsigned subtraction stays right when the millisecond clock wraps, and the loop sleeps
        // again if a sleep ends early.
        const DWORD started = timeGetTime();
        const DWORD pause = DWORD(timing().chunkPauseMs);
        DWORD elapsed;
        while ((elapsed = timeGetTime() - started) < pause)
            QThread::msleep(pause - elapsed);
    }
}

bool TWinMIDI::sendChunk(int count, const std::uint8_t *bytes, std::uint8_t status, bool wait)
{
    if (!m_midiOut || count <= 0 || count > kBufferSize)
        return false;
    // The limit covers the search for a free buffer and, separately, the wait for completion, so
    // with the default 3000 ms one chunk can take about six seconds.
    const int waitMs = timing().outputWaitMs;
    QDeadlineTimer deadline(waitMs);
    MIDIHDR *header = nullptr;
    while (!header) {
        // A buffer is free unless the driver still holds it; asking the driver
        // (rather than reading the flags it writes) keeps this free of races.
        for (int i = 0; i < kOutputBufferCount && !header; ++i) {
            if (midiOutUnprepareHeader(m_midiOut, &m_outHeaders[i], sizeof(MIDIHDR)) == MMSYSERR_NOERROR)
                header = &m_outHeaders[i];
        }
        if (!header) {
            if (deadline.hasExpired())
                return false;
            QThread::yieldCurrentThread();
        }
    }

    char *target = header->lpData;
    if (status != 0) {
        target[0] = char(status);
        std::memcpy(target + 1, bytes, count - 1);
    } else {
        std::memcpy(target, bytes, count);
    }
    header->dwBufferLength = count;
    header->dwFlags = 0;
    header->dwUser = wait ? reinterpret_cast<DWORD_PTR>(m_outputDone) : 0;
    // Announced before the buffer is handed over, because the driver may report it done before
    // midiOutLongMsg() returns.
    if (wait)
        m_outputDone->expect(header);

    if (midiOutPrepareHeader(m_midiOut, header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
        header->dwFlags = 0;
        return false;
    }
    if (midiOutLongMsg(m_midiOut, header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
        midiOutUnprepareHeader(m_midiOut, header, sizeof(MIDIHDR));
        header->dwFlags = 0;
        return false;
    }
    qCDebug(qzMidi, "midiOutLongMsg--sendData.....\n");
    qCDebug(qzMidi, "midiOutLongMsg--success\n");
    if (wait && !m_outputDone->wait(waitMs))
        return false;
    return true;
}
