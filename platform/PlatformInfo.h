#pragma once

namespace platform {

// Name of the build's platform layer, shown by diagnostics.
const char *layerName();

} // namespace platform
