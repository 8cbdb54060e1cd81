/*
 * Collects small writes in memory and passes them in large pieces to the file replacement. The
 * order is open(), any number of write() calls, then commit(); a failure on the way turns later
 * writes into no-ops, so callers need to check only open() and commit().
 */
#include "vsti/DurableFileWriter.h"

namespace {

constexpr qsizetype BufferSize = 64 * 1024;

} // namespace

DurableFileWriter::DurableFileWriter(const QString &file, platform::FileOperations &operations)
    : m_replacement(file, 0666, operations)
{
}

bool DurableFileWriter::open()
{
    m_buffer.clear();
    m_failed = !m_replacement.create();
    if (!m_failed)
        m_buffer.reserve(BufferSize);
    return !m_failed;
}

platform::FileOpen DurableFileWriter::openOld(QFile &file) const
{
    return m_replacement.openOld(file);
}

void DurableFileWriter::write(const char *data, qsizetype size)
{
    if (m_failed)
        return;
    // Flushing first keeps the bytes in order: with 60 KiB waiting, a 10 KiB write sends the 60
    // and buffers the 10. A large piece that skips the buffer below therefore finds it empty.
    if (m_buffer.size() + size > BufferSize && !flush())
        return;
    if (size >= BufferSize) {
        m_failed = !m_replacement.write(data, size);
        return;
    }
    m_buffer.append(data, size);
}

bool DurableFileWriter::restart()
{
    // Creating the file anew also clears an earlier failure, if it succeeds.
    return open();
}

bool DurableFileWriter::commit()
{
    if (!flush() || !m_replacement.commit()) {
        m_failed = true;
        return false;
    }
    return true;
}

bool DurableFileWriter::flush()
{
    if (m_failed)
        return false;
    if (!m_buffer.isEmpty() && !m_replacement.write(m_buffer)) {
        m_failed = true;
        return false;
    }
    m_buffer.clear();
    return true;
}
