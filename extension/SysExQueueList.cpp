/*
 * Keeps the queues in an array whose slots never move and copies outgoing messages to each of
 * them. Additions append and removals only null a slot, so every walk has to expect null entries.
 * pushToAll takes a queue's own lock while holding the list's, so code that holds a queue's lock
 * must not call into the list.
 */
#include "extension/SysExQueueList.h"

#include "extension/SysExQueue.h"
#include "extension/base/LockGuard.h"

#include <cstdio>
#include <cstring>
#include <new>

SysExQueueList::~SysExQueueList()
{
    for (int32_t i = 0; i < m_queues.size(); ++i) {
        SysExQueue* queue = *m_queues.at(i);
        if (queue && !queue->inUse())
            delete queue;
    }
}

SysExQueue* SysExQueueList::addNewQueue(const char* nameFormat, int32_t* index)
{
    LockGuard guard(m_lock);
    const int32_t next = m_queues.size();
    char name[64];
    // With two entries listed, next is 2 and the name gets 3; snprintf cuts a longer name at 63
    // characters.
    std::snprintf(name, sizeof name, nameFormat, next + 1);
    auto* queue = new (std::nothrow) SysExQueue(name);
    if (!queue)
        return nullptr;
    if (!queue->isValid() || !m_queues.add(queue)) {
        delete queue;
        return nullptr;
    }
    if (index)
        *index = next;
    return queue;
}

SysExQueue* SysExQueueList::take(int32_t index)
{
    LockGuard guard(m_lock);
    if (index < 0 || index >= m_queues.size())
        return nullptr;
    SysExQueue* queue = *m_queues.at(index);
    *m_queues.at(index) = nullptr;
    return queue;
}

int32_t SysExQueueList::length() const
{
    LockGuard guard(m_lock);
    return m_queues.size();
}

SysExQueue* SysExQueueList::at(int32_t index) const
{
    LockGuard guard(m_lock);
    return *const_cast<TArray<SysExQueue*>&>(m_queues).at(index);
}

int32_t SysExQueueList::pushToAll(const uint8_t* message, int32_t length)
{
    if (!message || length <= 0)
        return 0;
    LockGuard guard(m_lock);
    int32_t pushed = 0;
    for (int32_t i = 0; i < m_queues.size(); ++i) {
        SysExQueue* queue = *m_queues.at(i);
        if (!queue)
            continue;
        // Each queue frees its buffers on its own, so they cannot share one; a failed allocation
        // skips just this queue.
        auto* copy = new (std::nothrow) uint8_t[static_cast<size_t>(length)];
        if (!copy)
            continue;
        std::memcpy(copy, message, static_cast<size_t>(length));
        // push has already freed the copy when it returns false.
        if (queue->push(copy))
            ++pushed;
    }
    return pushed;
}
