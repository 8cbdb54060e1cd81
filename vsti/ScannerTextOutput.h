#pragma once

#include "vsti/VSTiScanRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// One line of the scanner's text output, trimmed of white space at both ends.
// At the end of the device sets atEnd and returns an empty text; once atEnd is
// set, returns an empty text without reading. A line longer than
// ScannerTextOutput::MaxLineLength ends the reading as the end would, with
// no more of it read than that.
QByteArray readScannerLine(QIODevice &device, bool &atEnd);

// Reader of the outside scanner's text output: an instrument count, then per
// instrument its name, its parameter count and per parameter the id, the name,
// the group count and the group names.
class ScannerTextOutput
{
public:
    enum class Status {
        Missing,         // the file could not be opened or is empty
        CountNotNumber,  // the first line is not an instrument count
        Malformed,       // a number did not parse or a needed line is missing
        Complete,
    };

    struct Result {
        Status status = Status::Missing;
        // The instruments completed before the reading stopped, in file order.
        QList<VSTiScanRecord> records;
    };

    // Names of instruments, parameters and groups are a few dozen characters,
    // and an instrument with the most parameters known writes a few MB: an
    // output past these was not written by a working scanner, and is read
    // no further than them (a malformed output).
    static constexpr qint64 MaxLineLength = 1024;
    static constexpr qint64 MaxSize = 16 * 1024 * 1024;
    static constexpr qint32 MaxParameters = 20000;

    static Result readFile(const QString &path, const QByteArray &pluginPath, bool vst2);
    static Result read(QIODevice &device, const QByteArray &pluginPath, bool vst2);
};
