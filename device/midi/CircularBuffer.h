#pragma once

#include <QMutex>
#include <QRecursiveMutex>

#include <atomic>
#include <memory>

// A byte ring between the MIDI input callback and the push thread. The users
// hold lock() around each record they write or read; the stored-byte count is
// atomic so the free-space test stays right without the lock.
class CircularBuffer
{
public:
    CircularBuffer(int size, bool recursive);
    ~CircularBuffer();

    CircularBuffer(const CircularBuffer &) = delete;
    CircularBuffer &operator=(const CircularBuffer &) = delete;

    // Stores at most the free space; returns the bytes written.
    int write(const void *bytes, int count);
    // Takes at most what is stored; without a destination the bytes are skipped.
    int read(void *destination, int count);
    int count() const { return m_stored.load(); }
    int freeSpace() const { return m_size - m_stored.load(); }

    void lock();
    void unlock();

private:
    int m_writePos = 0;
    int m_readPos = 0;
    std::atomic<int> m_stored{0};
    char *m_data;
    int m_size;
    std::unique_ptr<QRecursiveMutex> m_recursiveMutex;
    std::unique_ptr<QMutex> m_mutex;
};
