#pragma once

#include <atomic>
#include <cstdint>

// Adds delta to the counter in one atomic step and returns the new value.
// Every reference count of the module changes through this.
inline int32_t atomicAdd(std::atomic<int32_t>& counter, int32_t delta)
{
    return counter.fetch_add(delta, std::memory_order_acq_rel) + delta;
}
