/*
 * Keeps bytes in a fixed ring with separate write and read positions and a shared count of stored
 * bytes. The count tells a full ring from an empty one, since the two positions are equal in both
 * cases. write() and read() take no lock themselves, so a caller that needs a whole record kept
 * together brackets its calls with lock() and unlock().
 */
#include "device/midi/CircularBuffer.h"

#include "platform/SanitizerNotes.h"

#include "device/midi/MidiLog.h"

#include <algorithm>
#include <cstring>

CircularBuffer::CircularBuffer(int size, bool recursive)
    : m_data(new char[std::max(size, 1)]), m_size(std::max(size, 1))
{
    if (recursive)
        m_recursiveMutex = std::make_unique<QRecursiveMutex>();
    else
        m_mutex = std::make_unique<QMutex>();
}

CircularBuffer::~CircularBuffer()
{
    delete[] m_data;
}

void CircularBuffer::lock()
{
    if (m_recursiveMutex) {
        m_recursiveMutex->lock();
        platform::sanitizer::lockTaken(m_recursiveMutex.get());
    } else {
        m_mutex->lock();
    }
}

void CircularBuffer::unlock()
{
    if (m_recursiveMutex) {
        platform::sanitizer::lockReleased(m_recursiveMutex.get());
        m_recursiveMutex->unlock();
    } else {
        m_mutex->unlock();
    }
}

int CircularBuffer::write(const void *bytes, int count)
{
    if (count <= 0 || !bytes)
        return 0;
    const int free = freeSpace();
    // A record that does not fit is cut, not refused, so a caller that needs it whole checks
    // freeSpace() first.
    if (count > free) {
        qCDebug(qzMidi, "CircularBuffer--overflow: %d of %d bytes kept\n", free, count);
        count = free;
    }
    const char *source = static_cast<const char *>(bytes);
    // The copy is split where the ring ends: with size 10, position 8 and count 5, 2 bytes go to
    // the end, 3 to the start, and the position becomes 3.
    const int first = std::min(count, m_size - m_writePos);
    std::memcpy(m_data + m_writePos, source, first);
    std::memcpy(m_data, source + first, count - first);
    m_writePos = (m_writePos + count) % m_size;
    m_stored.fetch_add(count);
    return count;
}

int CircularBuffer::read(void *destination, int count)
{
    if (count <= 0)
        return 0;
    const int stored = m_stored.load();
    if (count > stored) {
        qCDebug(qzMidi, "CircularBuffer--full\n");
        count = stored;
    }
    if (destination) {
        char *target = static_cast<char *>(destination);
        const int first = std::min(count, m_size - m_readPos);
        std::memcpy(target, m_data + m_readPos, first);
        std::memcpy(target + first, m_data, count - first);
    }
    // Skipped bytes move the position and lower the count just as copied ones do.
    m_readPos = (m_readPos + count) % m_size;
    m_stored.fetch_sub(count);
    return count;
}
