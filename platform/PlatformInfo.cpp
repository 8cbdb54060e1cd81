/*
 * Hands out a string literal: valid for good, never to be freed.
 */
#include "platform/PlatformInfo.h"

namespace platform {

const char *layerName()
{
    return "posix";
}

} // namespace platform
