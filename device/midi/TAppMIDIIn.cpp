#include "device/midi/TAppMIDIIn.h"

#include "device/midi/MessageProcessor.h"
#include "device/midi/TWinMIDI.h"

#include <atomic>

namespace {
// Arrival order over all input ports.
std::atomic<std::uint64_t> eventSequence{0};
} // namespace

TAppMIDIIn::TAppMIDIIn(MessageProcessor *processor) : m_processor(processor) {}

TAppMIDIIn::~TAppMIDIIn()
{
    // Closing the input lets the push thread deliver what was queued first.
    delete m_transport;
}

bool TAppMIDIIn::open(unsigned int portId, FType fType)
{
    if (m_transport)
        return false;
    m_portId = portId;
    m_fType = fType;
    m_transport = new TWinMIDI;
    return m_transport->openInput(portId, this, fType);
}

void TAppMIDIIn::handleEvent(MPEVENT &event)
{
    QMutexLocker locker(&m_mutex);
    event.port = m_portId;
    event.sequence = ++eventSequence;
    event.inbound = 1;
    if (m_processor)
        m_processor->process(&event);
}
