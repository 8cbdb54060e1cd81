#pragma once

#include "device/midi/MPEVENT.h"

class memAPI;

// Consumer of the events of one input port. The port registry reads portId()
// and fType() when it opens the port; the processor stays owned by its creator.
class MessageProcessor
{
public:
    MessageProcessor(unsigned int portId, memAPI *api, FType fType)
        : m_portId(portId), m_memAPI(api), m_fType(fType)
    {
    }
    virtual ~MessageProcessor() = default;

    MessageProcessor(const MessageProcessor &) = delete;
    MessageProcessor &operator=(const MessageProcessor &) = delete;

    // Handles one event; true when it was one this processor acts on.
    virtual bool process(MPEVENT *event) = 0;

    unsigned int portId() const { return m_portId; }
    memAPI *memApi() const { return m_memAPI; }
    FType fType() const { return m_fType; }

protected:
    unsigned int m_portId;
    memAPI *m_memAPI;
    FType m_fType;
};
