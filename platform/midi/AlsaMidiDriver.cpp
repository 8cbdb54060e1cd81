/*
 * Finds MIDI ports through the ALSA sequencer and moves raw MIDI bytes between them and the
 * program. Opening a device lists the ports afresh, resolves the index in that list, then creates
 * a separate sequencer client whose single port is subscribed to the chosen one. An input
 * connection polls on its own thread and passes bytes to its sink there, while an output
 * connection sends on the calling thread. Both record their client id in a shared, locked set for
 * as long as they live, and listing skips those ids.
 */
#include "platform/midi/AlsaMidiDriver.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <thread>

namespace platform {

namespace {

const char *const kClientName = "QZ Editor";

// Silences the library's own error printing: a missing sequencer is normal.
void quietErrorHandler(const char *, int, const char *, int, const char *, ...) {}

// Clients this program opened for its own ports; they are not devices to offer.
std::mutex g_ownClientsMutex;
std::set<int> g_ownClients;

// The id is asked of the handle, so this has to run while seq is still open; both destructors
// therefore call it before snd_seq_close.
void markOwnClient(snd_seq_t *seq, bool own)
{
    std::lock_guard<std::mutex> lock(g_ownClientsMutex);
    if (own)
        g_ownClients.insert(snd_seq_client_id(seq));
    else
        g_ownClients.erase(snd_seq_client_id(seq));
}

bool isOwnClient(int client)
{
    std::lock_guard<std::mutex> lock(g_ownClientsMutex);
    return g_ownClients.count(client) != 0;
}

snd_seq_t *openSequencer(int mode)
{
    // The error handler is global to the library, so it is set once, before the first open can
    // print anything.
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(quietErrorHandler); });
    snd_seq_t *seq = nullptr;
    if (snd_seq_open(&seq, "default", mode, 0) < 0)
        return nullptr;
    snd_seq_set_client_name(seq, kClientName);
    return seq;
}

// Owns the sequencer handle and the decoder but not the sink, which has to outlive the connection
// because the thread keeps calling it.
class AlsaInput : public MidiInputConnection
{
public:
    AlsaInput(snd_seq_t *seq, snd_midi_event_t *decoder, MidiInputSink *sink)
        : m_seq(seq), m_decoder(decoder), m_sink(sink)
    {
        markOwnClient(m_seq, true);
        // Started last, when every member that run() reads has its value.
        m_thread = std::thread([this] { run(); });
    }
    ~AlsaInput() override
    {
        m_stop = true;
        // The thread uses both the decoder and the handle, so they are released only after it has
        // ended; the poll timeout in run() keeps an idle wait to about 50 ms.
        m_thread.join();
        snd_midi_event_free(m_decoder);
        markOwnClient(m_seq, false);
        snd_seq_close(m_seq);
    }

private:
    void run()
    {
        const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
        std::vector<pollfd> fds(count > 0 ? count : 1);
        snd_seq_poll_descriptors(m_seq, fds.data(), fds.size(), POLLIN);
        unsigned char bytes[1024];
        while (!m_stop) {
            // The timeout lets the loop look at m_stop even when no event arrives; a timeout and a
            // failed poll both just go round again.
            if (poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            snd_seq_event_t *event = nullptr;
            while (!m_stop && snd_seq_event_input(m_seq, &event) >= 0 && event) {
                // System-exclusive bytes bypass the decoder, so its 1024-byte buffer does not
                // limit them. They lie in the library's memory and last only until the next read,
                // so the sink has to copy what it keeps.
                if (event->type == SND_SEQ_EVENT_SYSEX) {
                    m_sink->receive(static_cast<const std::uint8_t *>(event->data.ext.ptr),
                                    event->data.ext.len);
                } else {
                    // Events with no MIDI form, such as subscription notices, give no positive
                    // length and are skipped.
                    const long n = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, event);
                    if (n > 0)
                        m_sink->receive(bytes, static_cast<std::size_t>(n));
                }
                // One read may fetch several events into the library's buffer, where poll no
                // longer sees them, so the loop goes back to poll only once that buffer is empty.
                if (snd_seq_event_input_pending(m_seq, 0) <= 0)
                    break;
            }
        }
    }

    snd_seq_t *m_seq;
    snd_midi_event_t *m_decoder;
    MidiInputSink *m_sink;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class AlsaOutput : public MidiOutputConnection
{
public:
    AlsaOutput(snd_seq_t *seq, int port, snd_midi_event_t *encoder)
        : m_seq(seq), m_port(port), m_encoder(encoder)
    {
        markOwnClient(m_seq, true);
    }
    ~AlsaOutput() override
    {
        snd_midi_event_free(m_encoder);
        markOwnClient(m_seq, false);
        snd_seq_close(m_seq);
    }
    bool send(const std::uint8_t *bytes, std::size_t count) override
    {
        if (count == 0)
            return false;
        // Short messages arrive on the caller's thread and long ones on the output handle's
        // thread; the lock keeps them from sharing the encoder midway.
        std::lock_guard<std::mutex> lock(m_mutex);
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // 0x90 goes to the encoder below; 0xF0, 0xF8 and a continuation starting with a data byte
        // such as 0x41 go this way.
        if (bytes[0] >= 0xF0 || bytes[0] < 0x80) {
            // System-exclusive data, whole or a piece of it, goes out as it is.
            snd_seq_ev_set_sysex(&event, count, const_cast<std::uint8_t *>(bytes));
        } else {
            // Drops any half message an earlier call left behind, so that its bytes cannot join
            // this one. An incomplete message, say 90 3C alone, yields no event and the call
            // fails.
            snd_midi_event_reset_encode(m_encoder);
            const long used = snd_midi_event_encode(m_encoder, bytes, count, &event);
            if (used <= 0 || event.type == SND_SEQ_EVENT_NONE)
                return false;
        }
        snd_seq_ev_set_source(&event, m_port);
        // The event is addressed to whatever is subscribed to this port, which openOutput
        // arranged, and bypasses the sequencer's timed queues.
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        if (snd_seq_event_output_direct(m_seq, &event) < 0)
            return false;
        snd_seq_drain_output(m_seq);
        return true;
    }
    bool connected() const override { return true; }
    // Nothing is held back for later by send, so there is nothing to cancel.
    void cancel() override {}

private:
    std::mutex m_mutex;
    snd_seq_t *m_seq;
    int m_port;
    snd_midi_event_t *m_encoder;
};

} // namespace

AlsaMidiDriver &AlsaMidiDriver::instance()
{
    static AlsaMidiDriver driver;
    return driver;
}

std::vector<AlsaMidiDriver::Address> AlsaMidiDriver::enumerate(Side side)
{
    std::vector<Address> found;
    snd_seq_t *seq = openSequencer(SND_SEQ_OPEN_DUPLEX);
    if (!seq)
        return found;
    // Both bits are required: a port that can be read but not subscribed to could not be connected
    // in openInput.
    const unsigned wanted = side == Side::Input ? (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ)
                                                : (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t *client;
    snd_seq_port_info_t *port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // Starting from -1 makes the query return the first client; the ports below are walked the
    // same way.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == self || isOwnClient(id))
            continue;
        const std::string clientName = snd_seq_client_info_get_name(client);
        int number = 0;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            // Counts matching ports only, so a client whose port 0 is input and port 1 is output
            // gets the suffix "-1" on each side.
            ++number;
            found.push_back({id, snd_seq_port_info_get_port(port),
                             clientName + "-" + std::to_string(number)});
        }
    }
    snd_seq_close(seq);
    return found;
}

std::vector<std::string> AlsaMidiDriver::deviceNames(Side side)
{
    std::vector<std::string> names;
    for (const Address &address : enumerate(side))
        names.push_back(address.name);
    return names;
}

std::unique_ptr<MidiInputConnection> AlsaMidiDriver::openInput(unsigned index, MidiInputSink *sink)
{
    const std::vector<Address> devices = enumerate(Side::Input);
    if (index >= devices.size() || !sink)
        return nullptr;
    snd_seq_t *seq = openSequencer(SND_SEQ_OPEN_INPUT);
    if (!seq)
        return nullptr;
    snd_midi_event_t *decoder = nullptr;
    // The capabilities mirror those looked for in enumerate: the device is read from, so the port
    // here must accept writes.
    const int port = snd_seq_create_simple_port(seq, "in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // The decoder is created last, so on any failure here only the sequencer handle needs closing.
    if (port < 0 || snd_seq_connect_from(seq, port, devices[index].client, devices[index].port) < 0
        || snd_midi_event_new(1024, &decoder) < 0) {
        snd_seq_close(seq);
        return nullptr;
    }
    // Makes the decoder write a status byte on every message rather than leave out a repeated one.
    snd_midi_event_no_status(decoder, 1);
    // With blocking reads the thread could hang in snd_seq_event_input and miss m_stop.
    snd_seq_nonblock(seq, 1);
    return std::make_unique<AlsaInput>(seq, decoder, sink);
}

std::unique_ptr<MidiOutputConnection> AlsaMidiDriver::openOutput(unsigned index)
{
    const std::vector<Address> devices = enumerate(Side::Output);
    if (index >= devices.size())
        return nullptr;
    snd_seq_t *seq = openSequencer(SND_SEQ_OPEN_OUTPUT);
    if (!seq)
        return nullptr;
    snd_midi_event_t *encoder = nullptr;
    const int port = snd_seq_create_simple_port(seq, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0 || snd_seq_connect_to(seq, port, devices[index].client, devices[index].port) < 0
        || snd_midi_event_new(256, &encoder) < 0) {
        snd_seq_close(seq);
        return nullptr;
    }
    return std::make_unique<AlsaOutput>(seq, port, encoder);
}

} // namespace platform
