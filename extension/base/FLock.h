#pragma once

#include "extension/base/ILock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

// A recursive lock. The name only documents the lock at its construction.
class FLock : public ILock {
public:
    explicit FLock(const char* name = nullptr);
    virtual ~FLock();

    FLock(const FLock&) = delete;
    FLock& operator=(const FLock&) = delete;

    void lock() override;
    void unlock() override;
    bool tryLock() override;

private:
#ifdef _WIN32
    CRITICAL_SECTION m_section;
#else
    std::recursive_mutex m_mutex;
#endif
};
