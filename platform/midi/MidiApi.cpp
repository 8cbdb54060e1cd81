/*
 * Provides the Windows multimedia MIDI calls on top of the platform's MidiDriver. Every open
 * handle has a thread of its own that runs the caller's callback. For input, the driver's bytes
 * are queued, parsed on that thread into short messages and system-exclusive buffers, and
 * reported; for output, short messages go out on the caller's thread while long ones wait in a
 * queue for the handle's thread. A handle's mutex guards its queues and the flags of the headers
 * passed to it. Buffers are prepared before they are queued, and must all have come back, by a
 * reset if need be, before the handle can be closed.
 */
#include "platform/midi/MidiApi.h"

#include "platform/midi/MidiDriver.h"
#include "platform/midi/MidiStatus.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using platform::MidiDriver;

namespace {

// Handles still open, so that a stale or foreign handle is refused.
std::mutex g_handlesMutex;
std::set<const void *> g_handles;

// Looks the address up without reading through it, so a handle already deleted can be asked about.
bool isLive(const void *handle)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    return handle && g_handles.count(handle) != 0;
}

void track(const void *handle, bool live)
{
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    if (live)
        g_handles.insert(handle);
    else
        g_handles.erase(handle);
}

using MidiStatus::shortMessageLength;

template <typename Caps>
MMRESULT fillCaps(MidiDriver::Side side, UINT deviceId, Caps *caps, UINT capsSize)
{
    if (!caps || capsSize < sizeof(Caps))
        return MMSYSERR_INVALPARAM;
    const std::vector<std::string> names = MidiDriver::current().deviceNames(side);
    // The list is fetched anew on each call, so an id is an index into the devices present now,
    // not a lasting identity.
    if (deviceId >= names.size())
        return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof(Caps));
    // Names are UTF-8 from the driver; they are cut to the field like the system does.
    const std::wstring wide = QString::fromStdString(names[deviceId]).toStdWString();
    // One place is kept for the terminator: a field of 32 characters holds at most 31 of the name.
    const std::size_t n = std::min<std::size_t>(wide.size(), MAXPNAMELEN - 1);
    std::copy(wide.begin(), wide.begin() + n, caps->szPname);
    caps->szPname[n] = 0;
    return MMSYSERR_NOERROR;
}

// Opening works alike for inputs and outputs; open connects the new handle
// to the driver's device, and its thread starts only once it has a connection.
template <typename Handle, typename Callback, typename Open>
MMRESULT openHandle(Handle **handle, MidiDriver::Side side, UINT deviceId, Callback callback, DWORD_PTR instance,
                    DWORD flags, Open open)
{
    if (!handle || !callback || flags != CALLBACK_FUNCTION)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    if (deviceId >= MidiDriver::current().deviceNames(side).size())
        return MMSYSERR_BADDEVICEID;
    auto *opened = new Handle;
    opened->callback = callback;
    opened->instance = instance;
    // The connection is stored before the thread starts because the output thread sends through
    // it. An input's driver may deliver bytes already at this point; receive drops them, as
    // started is still false.
    opened->connection = open(opened);
    if (!opened->connection) {
        delete opened;
        return MMSYSERR_ALLOCATED;
    }
    opened->thread = std::thread([opened] { opened->run(); });
    // Entered in the set before the caller learns the address, so the first call on the new handle
    // finds it live.
    track(opened, true);
    *handle = opened;
    return MMSYSERR_NOERROR;
}

// Preparing and unpreparing a header work alike for inputs and outputs.
template <typename Handle>
MMRESULT prepareHeader(Handle *handle, MIDIHDR *header, UINT headerSize)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || headerSize < sizeof(MIDIHDR) || !header->lpData || header->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;
    // The handle's thread rewrites dwFlags too, so even a single flag is changed under the lock.
    std::lock_guard<std::mutex> lock(handle->mutex);
    header->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

template <typename Handle>
MMRESULT unprepareHeader(Handle *handle, MIDIHDR *header, UINT headerSize)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || headerSize < sizeof(MIDIHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(handle->mutex);
    // A queued header still belongs to the handle, whose thread will read or write it; the caller
    // has to wait for its return first.
    if (header->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    header->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// Zero point of timeGetTime, taken from a monotonic clock so that setting the system time does not
// move it.
const auto g_clockStart = std::chrono::steady_clock::now();

} // namespace

// ---------------------------------------------------------------- input

struct MidiInHandle : platform::MidiInputSink
{
    // One step for the handle's thread. done is null for data; for the other kinds it points to a
    // local variable of post(), which stays valid because post() waits for it.
    struct Item
    {
        enum Kind { Data, Stop, Reset, Quit } kind;
        std::vector<std::uint8_t> bytes;
        bool *done;
    };

    MIDIINCALLBACK callback = nullptr;
    DWORD_PTR instance = 0;
    std::unique_ptr<platform::MidiInputConnection> connection;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Item> items;
    // Headers in here carry MHDR_INQUEUE; the front one may be partly filled, with dwBytesRecorded
    // as its write position.
    std::deque<MIDIHDR *> buffers;  // queued by midiInAddBuffer, filled front first
    bool started = false;
    DWORD startTime = 0;
    std::thread thread;

    // Byte parser state; used by the handle's thread only.
    bool inSysEx = false;
    bool sysExDropped = false;  // no buffer was free: the rest of the message is lost
    // Zero when no channel status is in force.
    std::uint8_t runningStatus = 0;
    std::uint8_t message[3] = {0, 0, 0};
    int messageLength = 0;
    // Full length of the message being collected, status byte included; zero when there is none to
    // collect.
    int messageWanted = 0;

    // Filled by the parser under the lock and emptied by fire(), in the order in which things
    // happened.
    std::vector<std::pair<UINT, DWORD_PTR>> notifications;

    // Called on the driver's thread. The bytes are copied because they need not outlast the call,
    // and parsing is left to the handle's thread so that a slow callback does not hold up the
    // driver.
    void receive(const std::uint8_t *bytes, std::size_t count) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!started)
            return;
        items.push_back({Item::Data, std::vector<std::uint8_t>(bytes, bytes + count), nullptr});
        changed.notify_all();
    }

    // Queues a command behind any data already received and waits until it has been carried out,
    // callbacks included. It must not be called from the callback: that runs on the very thread
    // that has to set done.
    void post(Item::Kind kind)
    {
        bool done = false;
        std::unique_lock<std::mutex> lock(mutex);
        items.push_back({kind, {}, &done});
        changed.notify_all();
        changed.wait(lock, [&] { return done; });
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !items.empty(); });
            Item item = std::move(items.front());
            items.pop_front();
            switch (item.kind) {
            case Item::Data:
                for (std::uint8_t b : item.bytes)
                    parse(b);
                break;
            case Item::Stop:
            case Item::Reset:
                // With three buffers queued and ten bytes in the first, Stop returns only that
                // one, whereas Reset returns all three, the last two with nothing recorded.
                returnCurrent(MIM_LONGDATA, true);
                inSysEx = false;
                if (item.kind == Item::Reset) {
                    while (!buffers.empty())
                        returnCurrent(MIM_LONGDATA, false);
                }
                break;
            case Item::Quit:
                break;
            }
            // Callbacks run before done is set, so midiInStop and midiInReset return only after
            // the caller has been told of every buffer handed back.
            fire(lock);
            if (item.done) {
                *item.done = true;
                changed.notify_all();
            }
            if (item.kind == Item::Quit)
                return;
        }
    }

    // Calls the callback for what the last step produced, without the lock.
    void fire(std::unique_lock<std::mutex> &lock)
    {
        if (notifications.empty())
            return;
        std::vector<std::pair<UINT, DWORD_PTR>> pending;
        pending.swap(notifications);
        // Read while the lock is held, since midiInStart writes startTime. Unsigned subtraction
        // survives a wrap of the clock: 5 - 0xFFFFFFFB gives 10.
        const DWORD stamp = timeGetTime() - startTime;
        // The callback may queue its buffer again with midiInAddBuffer, which takes this same
        // mutex.
        lock.unlock();
        for (const auto &n : pending)
            callback(this, n.first, instance, n.second, stamp);
        lock.lock();
    }

    // Hands the front buffer back as done; when onlyIfUsed, an empty one stays queued.
    void returnCurrent(UINT code, bool onlyIfUsed)
    {
        if (buffers.empty())
            return;
        MIDIHDR *header = buffers.front();
        if (onlyIfUsed && header->dwBytesRecorded == 0)
            return;
        // The header leaves the queue and loses MHDR_INQUEUE before its callback runs, so the
        // callback may add it again at once.
        buffers.pop_front();
        header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        notifications.emplace_back(code, reinterpret_cast<DWORD_PTR>(header));
    }

    // A message longer than a buffer carries on in the next: with 4-byte buffers, F0 41 10 42 12
    // F7 comes back as F0 41 10 42 and then 12 F7.
    void appendSysEx(std::uint8_t b)
    {
        if (sysExDropped)
            return;
        if (buffers.empty()) {
            // Stays set until the next F0, so a buffer added meanwhile does not begin in the
            // middle of this message.
            sysExDropped = true;
            return;
        }
        // There is room for at least one byte: prepareHeader refuses an empty buffer, and a full
        // one leaves the queue as soon as it fills.
        MIDIHDR *header = buffers.front();
        header->lpData[header->dwBytesRecorded++] = static_cast<char>(b);
        // A buffer goes back at the end of the message or when it is full.
        if (b == 0xF7 || header->dwBytesRecorded >= header->dwBufferLength)
            returnCurrent(MIM_LONGDATA, false);
    }

    // Packs the status into the lowest byte: 90 3C 64 becomes 0x00643C90. Bytes the message does
    // not have stay zero, so leftovers in the array do not show.
    void emitShort()
    {
        DWORD packed = message[0];
        if (messageLength > 1)
            packed |= DWORD(message[1]) << 8;
        if (messageLength > 2)
            packed |= DWORD(message[2]) << 16;
        notifications.emplace_back(MIM_DATA, packed);
    }

    // Takes one byte at a time and keeps its state between calls, so a message may be split
    // anywhere across deliveries.
    void parse(std::uint8_t b)
    {
        if (b >= 0xF8) {  // real-time bytes go out at once, also inside a message
            notifications.emplace_back(MIM_DATA, b);
            return;
        }
        if (inSysEx) {
            if (b < 0x80 || b == 0xF7) {
                appendSysEx(b);
                if (b == 0xF7)
                    inSysEx = false;
                return;
            }
            // Another status cuts the message short: its buffer goes back as broken.
            returnCurrent(MIM_LONGERROR, true);
            inSysEx = false;
        }
        // Starting a system-exclusive message ends running status and abandons any short message
        // still incomplete.
        if (b == 0xF0) {
            inSysEx = true;
            sysExDropped = false;
            runningStatus = 0;
            messageWanted = 0;
            appendSysEx(b);
            return;
        }
        if (b >= 0x80) {
            message[0] = b;
            messageLength = 1;
            // F4, F5 and a stray F7 start no message; a wanted length of zero makes the data bytes
            // after them be dropped.
            messageWanted = b == 0xF7 || b == 0xF4 || b == 0xF5 ? 0 : shortMessageLength(b);
            runningStatus = b < 0xF0 ? b : 0;
        } else {
            // Running status: after 90 3C 64 the length is back at zero, so a following 3E takes
            // 90 again as its status and, with 64, gives a second message, 0x00643E90.
            if (messageWanted == 0 || messageLength == 0) {
                if (!runningStatus)
                    return;  // a data byte without status
                message[0] = runningStatus;
                messageLength = 1;
                messageWanted = shortMessageLength(runningStatus);
            }
            message[messageLength++] = b;
        }
        // Checked after a status byte as well, so a message of one byte goes out without waiting
        // for data.
        if (messageWanted > 0 && messageLength == messageWanted) {
            emitShort();
            messageLength = 0;
            if (!runningStatus)
                messageWanted = 0;
        }
    }
};

UINT midiInGetNumDevs()
{
    return static_cast<UINT>(MidiDriver::current().deviceNames(MidiDriver::Side::Input).size());
}

MMRESULT midiInGetDevCapsW(UINT deviceId, MIDIINCAPSW *caps, UINT capsSize)
{
    return fillCaps(MidiDriver::Side::Input, deviceId, caps, capsSize);
}

MMRESULT midiInOpen(HMIDIIN *handle, UINT deviceId, MIDIINCALLBACK callback, DWORD_PTR instance, DWORD flags)
{
    // The handle itself is the driver's sink, so what the device sends arrives in its receive().
    return openHandle(handle, MidiDriver::Side::Input, deviceId, callback, instance, flags,
                      [deviceId](MidiInHandle *in) { return MidiDriver::current().openInput(deviceId, in); });
}

MMRESULT midiInPrepareHeader(HMIDIIN handle, MIDIHDR *header, UINT headerSize)
{
    return prepareHeader(handle, header, headerSize);
}

MMRESULT midiInUnprepareHeader(HMIDIIN handle, MIDIHDR *header, UINT headerSize)
{
    return unprepareHeader(handle, header, headerSize);
}

// Buffers may be added before or after starting. From here until it is handed back, the header
// belongs to the handle.
MMRESULT midiInAddBuffer(HMIDIIN handle, MIDIHDR *header, UINT headerSize)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || headerSize < sizeof(MIDIHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(handle->mutex);
    if (!(header->dwFlags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (header->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags | MHDR_INQUEUE) & ~MHDR_DONE;
    // Has to be zero for a fresh buffer: appendSysEx writes at this offset, and returnCurrent
    // takes zero to mean unused.
    header->dwBytesRecorded = 0;
    handle->buffers.push_back(header);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN handle)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> lock(handle->mutex);
    // A second start leaves the time base alone; a start after a stop sets a new one, so time
    // stamps count from the latest start.
    if (!handle->started) {
        handle->started = true;
        handle->startTime = timeGetTime();
    }
    return MMSYSERR_NOERROR;
}

namespace {
// Stops taking in bytes, then waits until the handle's thread has handed back
// the buffers that stopping (or resetting) returns.
MMRESULT haltInput(HMIDIIN handle, MidiInHandle::Item::Kind kind)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(handle->mutex);
        // Cleared before the command is posted, so no later bytes are queued behind it while it is
        // stopped; data queued earlier is still parsed first.
        handle->started = false;
    }
    handle->post(kind);
    return MMSYSERR_NOERROR;
}
} // namespace

MMRESULT midiInStop(HMIDIIN handle)
{
    return haltInput(handle, MidiInHandle::Item::Stop);
}

MMRESULT midiInReset(HMIDIIN handle)
{
    return haltInput(handle, MidiInHandle::Item::Reset);
}

MMRESULT midiInClose(HMIDIIN handle)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(handle->mutex);
        // Buffers still queued would be lost to the caller, so they have to be fetched back with
        // midiInReset before closing.
        if (!handle->buffers.empty())
            return MIDIERR_STILLPLAYING;
        handle->started = false;
    }
    track(handle, false);
    // Closing the connection first ends the driver's calls into receive() before the handle goes
    // away. The mutex must not be held here: the ALSA connection joins its thread, which may be
    // waiting for that mutex in receive().
    handle->connection.reset();
    handle->post(MidiInHandle::Item::Quit);
    handle->thread.join();
    delete handle;
    return MMSYSERR_NOERROR;
}

// ---------------------------------------------------------------- output

struct MidiOutHandle
{
    MIDIOUTCALLBACK callback = nullptr;
    DWORD_PTR instance = 0;
    std::unique_ptr<platform::MidiOutputConnection> connection;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<MIDIHDR *> queue;   // long messages waiting to go out
    // In neither queue nor cancelled while it goes out, so reset and close have to look at it
    // separately.
    MIDIHDR *sending = nullptr;    // the one going out now
    // Taken out of the queue by midiOutReset but not yet reported; the handle's thread makes the
    // callbacks and marks these done.
    std::vector<MIDIHDR *> cancelled;
    bool quit = false;
    std::thread thread;

    void finish(MIDIHDR *header)
    {
        header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    }

    // A buffer is marked done only after its callback returned, so the sender
    // cannot reuse it while the callback still reads it.
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return quit || !queue.empty() || !cancelled.empty(); });
            if (!cancelled.empty()) {
                // Works on a copy because a reset may append more while the lock is open. The
                // originals stay in the list until reported, so that midiOutReset does not see it
                // empty too early, and then only as many as were copied are erased.
                const std::vector<MIDIHDR *> returning = cancelled;
                lock.unlock();
                for (MIDIHDR *header : returning)
                    callback(this, MOM_DONE, instance, reinterpret_cast<DWORD_PTR>(header), 0);
                lock.lock();
                for (MIDIHDR *header : returning)
                    finish(header);
                cancelled.erase(cancelled.begin(), cancelled.begin() + returning.size());
                changed.notify_all();
                continue;
            }
            if (queue.empty() && quit)
                return;
            MIDIHDR *header = queue.front();
            queue.pop_front();
            sending = header;
            lock.unlock();
            // Sent without the lock, so other calls can queue or cancel meanwhile. The length is
            // dwBufferLength, the whole buffer, not dwBytesRecorded.
            connection->send(reinterpret_cast<const std::uint8_t *>(header->lpData), header->dwBufferLength);
            callback(this, MOM_DONE, instance, reinterpret_cast<DWORD_PTR>(header), 0);
            lock.lock();
            sending = nullptr;
            finish(header);
            changed.notify_all();
        }
    }
};

UINT midiOutGetNumDevs()
{
    return static_cast<UINT>(MidiDriver::current().deviceNames(MidiDriver::Side::Output).size());
}

MMRESULT midiOutGetDevCapsW(UINT deviceId, MIDIOUTCAPSW *caps, UINT capsSize)
{
    return fillCaps(MidiDriver::Side::Output, deviceId, caps, capsSize);
}

MMRESULT midiOutOpen(HMIDIOUT *handle, UINT deviceId, MIDIOUTCALLBACK callback, DWORD_PTR instance, DWORD flags)
{
    return openHandle(handle, MidiDriver::Side::Output, deviceId, callback, instance, flags,
                      [deviceId](MidiOutHandle *) { return MidiDriver::current().openOutput(deviceId); });
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR *header, UINT headerSize)
{
    return prepareHeader(handle, header, headerSize);
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR *header, UINT headerSize)
{
    return unprepareHeader(handle, header, headerSize);
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    // Unpacks the lowest byte first: 0x00643C90 gives 90 3C 64. The data bytes are masked to seven
    // bits so that neither can pass for a status.
    const std::uint8_t bytes[3] = {std::uint8_t(message & 0xFF), std::uint8_t((message >> 8) & 0x7F),
                                   std::uint8_t((message >> 16) & 0x7F)};
    // Each short message has to bring its own status byte; running status is not accepted here.
    if (bytes[0] < 0x80)
        return MMSYSERR_INVALPARAM;
    return handle->connection->send(bytes, shortMessageLength(bytes[0])) ? MMSYSERR_NOERROR : MMSYSERR_NODRIVER;
}

MMRESULT midiOutLongMsg(HMIDIOUT handle, MIDIHDR *header, UINT headerSize)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || headerSize < sizeof(MIDIHDR))
        return MMSYSERR_INVALPARAM;
    if (!handle->connection->connected())
        return MMSYSERR_NODRIVER;
    std::lock_guard<std::mutex> lock(handle->mutex);
    if (!(header->dwFlags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (header->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    // The call returns before anything is sent, so the header and its data must stay untouched
    // until MHDR_DONE is set.
    header->dwFlags = (header->dwFlags | MHDR_INQUEUE) & ~MHDR_DONE;
    handle->queue.push_back(header);
    handle->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT handle)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(handle->mutex);
        // Waiting buffers are only moved, in order; their callbacks are left to the handle's
        // thread, where the other callbacks run as well.
        handle->cancelled.insert(handle->cancelled.end(), handle->queue.begin(), handle->queue.end());
        handle->queue.clear();
        handle->changed.notify_all();
    }
    // Returns once every buffer has been handed back. The send going out may
    // only reach the driver after a cancel, so the cancel is repeated while waiting.
    std::unique_lock<std::mutex> lock(handle->mutex);
    const auto returned = [&] { return !handle->sending && handle->cancelled.empty(); };
    while (!returned()) {
        // Released around the cancel because the handle's thread needs the mutex to finish the
        // buffer this loop is waiting for.
        lock.unlock();
        handle->connection->cancel();
        lock.lock();
        handle->changed.wait_for(lock, std::chrono::milliseconds(10), returned);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT handle)
{
    if (!isLive(handle))
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> lock(handle->mutex);
        // Any of the three means a buffer has not come back yet; midiOutReset returns them.
        if (!handle->queue.empty() || handle->sending || !handle->cancelled.empty())
            return MIDIERR_STILLPLAYING;
        handle->quit = true;
        handle->changed.notify_all();
    }
    track(handle, false);
    // The thread sends through the connection, so it has to end before the connection is released.
    handle->thread.join();
    handle->connection.reset();
    delete handle;
    return MMSYSERR_NOERROR;
}

// Wraps to zero after 2^32 ms, about 49.7 days, so times should be compared by unsigned
// difference, as fire() does.
DWORD timeGetTime()
{
    const auto elapsed = std::chrono::steady_clock::now() - g_clockStart;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
