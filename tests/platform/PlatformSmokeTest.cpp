/*
 * Checks that the name the platform layer gives itself is not empty.
 */
#include "platform/PlatformInfo.h"

#include <gtest/gtest.h>

#include <string>

TEST(PlatformInfo, NamesItsLayer)
{
    EXPECT_FALSE(std::string(platform::layerName()).empty());
}
