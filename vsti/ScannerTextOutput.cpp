/*
 * Turns the scanner's line-based output into scan records. Lines pass through readScannerLine, and
 * LineReader adds a failure flag that stays set, so read can take names and numbers in sequence
 * and check for failure only before it goes on with a record. Instruments finished before a
 * failure are kept, and the status tells whether the reading got through.
 */
#include "vsti/ScannerTextOutput.h"

#include "platform/RegularFile.h"

#include <QFile>

QByteArray readScannerLine(QIODevice &device, bool &atEnd)
{
    if (atEnd)
        return QByteArray();
    if (device.atEnd()) {
        atEnd = true;
        return QByteArray();
    }
    // With its line end, which may be CR LF; readLine keeps one byte of its
    // size for a terminator.
    const QByteArray line = device.readLine(ScannerTextOutput::MaxLineLength + 3);
    // Up to 1026 bytes arrive, so 1024 characters plus CR LF still pass: the raw size is over the
    // limit but the trimmed size is not. With 1025 characters both are over, and the reading ends.
    if (line.size() > ScannerTextOutput::MaxLineLength && line.trimmed().size() > ScannerTextOutput::MaxLineLength) {
        atEnd = true;
        return QByteArray();
    }
    return line.trimmed();
}

namespace {

// Reads the lines of one output, remembering whether any needed line was
// missing or a number line did not parse.
class LineReader
{
public:
    explicit LineReader(QIODevice &device) : m_device(device) {}

    QByteArray text()
    {
        const QByteArray line = readScannerLine(m_device, m_atEnd);
        if (!m_atEnd && m_device.pos() > ScannerTextOutput::MaxSize)
            m_atEnd = true;
        // Reading the last line sets no end by itself; only asking for a further line does, so an
        // output that stops right after its last needed line has not failed.
        if (m_atEnd)
            m_failed = true;
        return line;
    }

    qint32 number()
    {
        bool ok = false;
        const qint32 value = text().toInt(&ok, 10);
        if (!ok)
            m_failed = true;
        return ok ? value : 0;
    }

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_atEnd; }

private:
    QIODevice &m_device;
    bool m_atEnd = false;
    bool m_failed = false;
};

} // namespace

ScannerTextOutput::Result ScannerTextOutput::readFile(const QString &path, const QByteArray &pluginPath,
                                                      bool vst2)
{
    QFile file(path);
    if (platform::openRegularFile(file) != platform::FileOpen::Opened)
        return Result();
    return read(file, pluginPath, vst2);
}

ScannerTextOutput::Result ScannerTextOutput::read(QIODevice &device, const QByteArray &pluginPath, bool vst2)
{
    Result result;
    if (device.atEnd())
        return result;

    LineReader lines(device);
    const qint32 instrumentCount = lines.number();
    if (lines.failed()) {
        result.status = Status::CountNotNumber;
        return result;
    }

    bool tooManyParameters = false;
    for (qint32 block = 0; block < instrumentCount; ++block) {
        VSTiScanRecord record;
        record.name = lines.text();
        if (lines.failed())
            break;
        if (record.name.isEmpty())
            continue; // an empty name line is a block of its own
        record.pluginPath = pluginPath;
        record.vst2 = vst2;

        const qint32 parameterCount = lines.number();
        if (parameterCount > MaxParameters) {
            tooManyParameters = true;
            break;
        }
        for (qint32 p = 0; p < parameterCount && !lines.failed(); ++p) {
            ScannedParameter parameter;
            parameter.id = lines.number();
            parameter.name = lines.text();
            const qint32 groupCount = lines.number();
            for (qint32 g = 0; g < groupCount && !lines.failed(); ++g)
                parameter.groupNames << lines.text();
            record.parameters << parameter;
        }
        // Drops the record in progress, so the result holds no instrument with part of its
        // parameters.
        if (lines.failed())
            break;
        result.records << record;
    }
    result.status = lines.failed() || tooManyParameters ? Status::Malformed : Status::Complete;
    return result;
}
