#pragma once

// A MIDI header reaching up into the memory API: the include check must
// refuse it.
#include "device/api/memAPI.h"
#include "device/midi/MPEVENT.h"
