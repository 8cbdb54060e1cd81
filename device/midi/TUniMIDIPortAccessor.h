#pragma once

#include "device/midi/TMIDIPortAccessor.h"

// The kind of accessor the port registry asks for its port lists.
class TUniMIDIPortAccessor : public TMIDIPortAccessor
{
};
