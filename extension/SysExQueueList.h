#pragma once

#include "extension/base/FLock.h"
#include "extension/base/TArray.h"

#include <cstdint>

class SysExQueue;

// The outgoing queues of the attached remote devices, by index. A detached
// device's entry becomes null and the list keeps its length, so indexes are
// never reused. The list has its own lock, held only for list work: never
// through a wait for a worker.
class SysExQueueList {
public:
    SysExQueueList() = default;
    // Frees the queues still listed, except those a worker still runs on.
    ~SysExQueueList();
    SysExQueueList(const SysExQueueList&) = delete;
    SysExQueueList& operator=(const SysExQueueList&) = delete;

    // Creates a queue named by the format with the new entry's index plus 1
    // ("%d") and appends it; *index receives the entry's index. Null, with
    // nothing appended, when the queue cannot be created or appended.
    SysExQueue* addNewQueue(const char* nameFormat, int32_t* index);

    // Takes the queue at index out of the list, leaving a null entry; null
    // when the index is outside the list or the entry is already null.
    SysExQueue* take(int32_t index);

    int32_t length() const;
    SysExQueue* at(int32_t index) const;

    // Puts a fresh copy of the message (length bytes) into every queue of the
    // list; returns the number of queues that took one.
    int32_t pushToAll(const uint8_t* message, int32_t length);

private:
    mutable FLock m_lock{"SysExQueueList"};
    TArray<SysExQueue*> m_queues{0, 10};
};
