#include "vsti/ScannerProcess.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

namespace {

// How long a killed scanner may take to disappear before it is left to the
// QProcess destructor.
constexpr int kReapTimeoutMs = 5000;

} // namespace

ScannerProcess::Result ScannerProcess::run(const QString &program, const QStringList &arguments,
                                           int timeoutMs)
{
    Result result;
    // Without the scanner beside the editor every candidate would cost a
    // process start that cannot succeed.
    if (!QFileInfo::exists(program))
        return result; // NotStarted
    QProcess process;
    // The scanner talks through its exit code and files only; null streams keep
    // it from blocking on a full pipe or waiting for input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    const QDeadlineTimer deadline(timeoutMs);
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(int(deadline.remainingTime()))) {
        if (process.state() == QProcess::NotRunning)
            return result; // NotStarted
        process.kill();
        process.waitForFinished(kReapTimeoutMs);
        result.outcome = Outcome::TimedOut;
        return result;
    }

    if (!process.waitForFinished(int(deadline.remainingTime()))
        && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(kReapTimeoutMs);
        result.outcome = Outcome::TimedOut;
        return result;
    }

    if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = Outcome::Crashed;
        return result;
    }
    result.outcome = Outcome::Exited;
    result.exitCode = process.exitCode();
    return result;
}
