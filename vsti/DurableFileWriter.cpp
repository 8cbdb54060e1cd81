#include "vsti/DurableFileWriter.h"

#include "platform/FileSync.h"
#include "platform/RememberedExpression.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>

namespace {

constexpr qsizetype BufferSize = 64 * 1024;
constexpr int CreateAttempts = 16;

} // namespace

DurableFileWriter::DurableFileWriter(const QString &file, FileOperations &operations)
    : m_operations(operations),
      m_replacement(file),
      m_target(file.isEmpty() ? QByteArray() : QFile::encodeName(m_replacement.target()))
{
}

DurableFileWriter::~DurableFileWriter()
{
    if (!m_committed)
        discard();
}

bool DurableFileWriter::isTemporaryName(const QString &fileName, const QString &targetName)
{
    // The name open() makes: the target's, a 32-bit random number in
    // hexadecimal, ".tmp".
    return platform::rememberedExpression(QRegularExpression::anchoredPattern(
                                              QRegularExpression::escape(targetName)
                                              + QStringLiteral("\\.[0-9a-f]{1,8}\\.tmp")))
        .match(fileName)
        .hasMatch();
}

bool DurableFileWriter::open()
{
    discard();
    m_failed = true;
    if (m_target.isEmpty() || m_replacement.refusal() != platform::FileReplacement::Refusal::None)
        return false;
    // A fresh name in the same folder, so that the final rename stays on one
    // file system and replaces the file in one step.
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const QByteArray name =
            m_target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        const int fd = m_operations.open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = name;
            m_failed = false;
            m_buffer.reserve(BufferSize);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void DurableFileWriter::write(const char *data, qsizetype size)
{
    if (m_failed || m_fd < 0)
        return;
    if (m_buffer.size() + size > BufferSize && !flush())
        return;
    if (size >= BufferSize) {
        if (!writeAll(data, size))
            m_failed = true;
        return;
    }
    m_buffer.append(data, size);
}

bool DurableFileWriter::restart()
{
    return open();
}

bool DurableFileWriter::commit()
{
    if (m_failed || m_fd < 0 || !flush())
        return false;
    if (!m_replacement.giveAttributesTo(m_fd) || m_operations.fdatasync(m_fd) != 0) {
        m_failed = true;
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (m_operations.close(fd) != 0) {
        m_failed = true;
        return false;
    }
    if (m_operations.rename(m_temporary.constData(), m_target.constData()) != 0) {
        m_failed = true;
        return false;
    }
    m_committed = true;
    m_temporary.clear();
    platform::syncFolder(QFileInfo(QFile::decodeName(m_target)).absolutePath());
    return true;
}

bool DurableFileWriter::flush()
{
    if (m_failed)
        return false;
    if (!m_buffer.isEmpty() && !writeAll(m_buffer.constData(), m_buffer.size())) {
        m_failed = true;
        return false;
    }
    m_buffer.clear();
    return true;
}

bool DurableFileWriter::writeAll(const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = m_operations.write(m_fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would loop forever; a full disk ends here too.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

void DurableFileWriter::discard()
{
    if (m_fd >= 0) {
        m_operations.close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        m_operations.unlink(m_temporary.constData());
        m_temporary.clear();
    }
    m_buffer.clear();
}
