#pragma once

#include <chrono>
#include <thread>

// Polls a condition that another thread makes true; false once the time-out
// has passed. The time-out is generous so that a loaded machine or a
// sanitizer build never fails a test that would pass given time; only a
// fault waits that long.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}
