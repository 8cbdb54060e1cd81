#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls a condition that another thread makes true; false after the
// time-out, by default twenty seconds, which only a fault takes even on a
// crowded machine.
inline bool waitUntil(const std::function<bool()> &condition,
                      std::chrono::seconds timeout = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
