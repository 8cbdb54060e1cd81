#pragma once

// Notes for the thread sanitizer about locks it cannot see. The toolkit's
// recursive mutex and the unlock and relock inside its wait condition happen
// in the toolkit's library, which is not built for the sanitizer: without
// these notes a sanitizer build reports each wait as a double lock and every
// access guarded by a recursive mutex as a race. In other builds they are
// empty.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QZ_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QZ_THREAD_SANITIZER 1
#endif

#ifdef QZ_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace platform::sanitizer {

// The calling thread now holds the mutex (again, for a recursive one).
inline void lockTaken([[maybe_unused]] const void *mutex)
{
#ifdef QZ_THREAD_SANITIZER
    __tsan_mutex_pre_lock(const_cast<void *>(mutex), __tsan_mutex_write_reentrant);
    __tsan_mutex_post_lock(const_cast<void *>(mutex), __tsan_mutex_write_reentrant, 0);
#endif
}

// The calling thread is about to give the mutex up (once, for a recursive one).
inline void lockReleased([[maybe_unused]] const void *mutex)
{
#ifdef QZ_THREAD_SANITIZER
    __tsan_mutex_pre_unlock(const_cast<void *>(mutex), 0);
    __tsan_mutex_post_unlock(const_cast<void *>(mutex), 0);
#endif
}

} // namespace platform::sanitizer
