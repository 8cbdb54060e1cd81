#pragma once

#include "extension/base/ILock.h"

// Holds a lock for the lifetime of the guard.
class LockGuard {
public:
    explicit LockGuard(ILock& lock) : m_lock(lock) { m_lock.lock(); }
    ~LockGuard() { m_lock.unlock(); }

    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    ILock& m_lock;
};
