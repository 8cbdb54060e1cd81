#pragma once

#include <cstdint>

namespace MidiStatus {

// Bytes of the short MIDI message that starts with this status byte, status
// included: note, pressure, controller and pitch messages 3, program change
// and channel pressure 2, song position 3, time code and song select 2, every
// other system byte 1.
constexpr int shortMessageLength(std::uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        return status == 0xF2 ? 3 : status == 0xF1 || status == 0xF3 ? 2 : 1;
    default:
        return 3;
    }
}

} // namespace MidiStatus
