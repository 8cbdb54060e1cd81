#pragma once

#include <cstdint>

// The numbers that stand for a channel's volume and pan between the keyboard
// and the service: a knob assigned one of them controls the channel's fader
// or panner, and the service reports a touched volume or pan as one of them.
namespace MixerNumbers {

// The host's identifier of a channel's volume parameter.
inline constexpr int32_t kVolume = 1025;
// Pan left-right; the host's pan parameter itself is 1026.
inline constexpr int32_t kPan = 4201;

} // namespace MixerNumbers
