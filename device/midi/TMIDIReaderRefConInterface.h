#pragma once

#include "device/midi/MPEVENT.h"

// Receiver of the events a transport's parser produces. The event's data is
// valid only during the call.
class TMIDIReaderRefConInterface
{
public:
    virtual void handleEvent(MPEVENT &event) = 0;
    virtual ~TMIDIReaderRefConInterface() = default;
};
