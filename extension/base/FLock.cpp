/*
 * Maps the recursive lock onto a critical section on Windows and onto std::recursive_mutex
 * elsewhere; both need one unlock for each lock or successful tryLock before another thread can
 * enter.
 */
#include "extension/base/FLock.h"

#ifdef _WIN32

FLock::FLock(const char*)
{
    InitializeCriticalSection(&m_section);
}

FLock::~FLock()
{
    DeleteCriticalSection(&m_section);
}

void FLock::lock()
{
    EnterCriticalSection(&m_section);
}

void FLock::unlock()
{
    LeaveCriticalSection(&m_section);
}

bool FLock::tryLock()
{
    return TryEnterCriticalSection(&m_section) != FALSE;
}

#else

FLock::FLock(const char*) {}

FLock::~FLock() = default;

void FLock::lock()
{
    m_mutex.lock();
}

void FLock::unlock()
{
    m_mutex.unlock();
}

bool FLock::tryLock()
{
    return m_mutex.try_lock();
}

#endif
