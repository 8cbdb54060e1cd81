/*
 * Keeps message buffers in arrival order and hands their ownership from producer to worker; apart
 * from push, which locks for itself, the calls on the array rely on the caller's lock.
 */
#include "extension/SysExQueue.h"

#include <string>

namespace {

std::string partName(const char* name, const char* part)
{
    return std::string(name ? name : "") + "-" + part;
}

} // namespace

SysExQueue::SysExQueue(const char* name)
    : m_name(name), m_event(partName(name, "Flag").c_str()), m_lock(partName(name, "Lock").c_str())
{
}

SysExQueue::~SysExQueue()
{
    for (int32_t i = 0; i < m_buffers.size(); ++i)
        delete[] *m_buffers.at(i);
}

bool SysExQueue::append(uint8_t* buffer)
{
    return m_buffers.add(buffer);
}

uint8_t* SysExQueue::first()
{
    return *m_buffers.at(0);
}

// Unlinks the pointer without freeing it: fetch it with first beforehand, as the caller then owns
// the buffer.
void SysExQueue::removeFirst()
{
    m_buffers.removeAt(0);
}

bool SysExQueue::push(uint8_t* buffer)
{
    lock();
    bool queued = append(buffer);
    unlock();
    if (!queued) {
        delete[] buffer;
        return false;
    }
    signal();
    return true;
}
