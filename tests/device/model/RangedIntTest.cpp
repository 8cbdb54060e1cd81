/*
 * Checks an integer cell that carries its own minimum, maximum and default, and reports from set
 * whether the value really changed. Comparing two cells looks at their values alone.
 */
#include "device/model/RangedInt.h"

#include <gtest/gtest.h>

namespace {

// Expects a value from 0 to 127; set would refuse another one and leave the cell at 0.
RangedInt ccCell(int value)
{
    RangedInt cell;
    cell.setRange(0, 127, 0);
    cell.set(value);
    return cell;
}

TEST(RangedInt, SetAcceptsOnlyChangedValuesWithinInclusiveBounds)
{
    struct Case { int start; int v; bool accepted; int after; };
    const Case cases[] = {
        {5, 5, false, 5},     // unchanged
        {5, 128, false, 5},   // above maximum
        {5, -1, false, 5},    // below minimum
        {5, 127, true, 127},  // upper bound itself
        {5, 0, true, 0},      // lower bound itself
    };
    for (const Case &c : cases) {
        RangedInt cell = ccCell(c.start);
        EXPECT_EQ(cell.set(c.v), c.accepted) << "v=" << c.v;
        EXPECT_EQ(cell.value(), c.after) << "v=" << c.v;
    }
}

TEST(RangedInt, SetRangeMovesToDefaultOnlyWhenDefaultFitsNewBounds)
{
    RangedInt cell = ccCell(100);
    // The default 20 fits 0 to 50, so it replaces 100. With default 60 the value is not touched,
    // although the new limits are stored.
    cell.setRange(0, 50, 20);
    EXPECT_EQ(cell.value(), 20);

    RangedInt outside = ccCell(100);
    outside.setRange(0, 50, 60); // default outside: the old value stays, even out of bounds
    EXPECT_EQ(outside.value(), 100);
    EXPECT_EQ(outside.maximum(), 50);
    EXPECT_EQ(outside.defaultValue(), 60);
}

TEST(RangedInt, SameValueIgnoresBounds)
{
    RangedInt a = ccCell(7);
    RangedInt b;
    // Both cells hold 7 while their maxima are 127 and 1000, so only the values can make them
    // equal.
    b.setRange(0, 1000, 7);
    EXPECT_TRUE(a.sameValue(b));
    b.set(8);
    EXPECT_FALSE(a.sameValue(b));
}

} // namespace
