#pragma once

#include "device/midi/MPEVENT.h"

// Where outgoing events go: the port registry serialises the senders of each
// output port behind this interface.
class MidiOutDispatcher
{
public:
    virtual ~MidiOutDispatcher() = default;

    // Sends one event to the output port named by its `port`. Returns 0 when
    // sent (or when eMode asks for nothing to be sent), E_FAIL otherwise.
    virtual HRESULT midiOutDispatch(const MPEVENT &rEvent, MPASYNC_MODE eMode) = 0;
};
