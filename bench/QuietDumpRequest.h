#pragma once

// What the dump benchmarks share: bulk reception opened for the next dump
// while the simulated keyboard keeps quiet, so the dump goes out only when
// the timed part sends it.
#include "device/api/memAPI.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

inline void requestDumpQuietly(SimulatedKeyboard &keyboard, memAPI &api)
{
    keyboard.clearReceived();
    keyboard.setSilent(true);
    api.requestBulkDump();
    keyboard.waitForReceived(2);
    keyboard.setSilent(false);
}
