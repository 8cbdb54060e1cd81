#pragma once

// Helpers the benchmarks share: the peak memory an operation takes and the
// time a reference program needs for the same file.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <malloc.h>
#include <vector>

namespace bench {

inline qint64 statusValueKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// How far the resident set grows above its size at the start, at its peak.
class PeakMemory
{
public:
    PeakMemory()
    {
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // resets the peak to the current resident set
        m_startKiB = statusValueKiB("VmRSS");
    }
    double growthBytes() const { return double(statusValueKiB("VmHWM") - m_startKiB) * 1024.0; }
    double currentGrowthBytes() const { return double(statusValueKiB("VmRSS") - m_startKiB) * 1024.0; }

private:
    qint64 m_startKiB = 0;
};

// Median wall time of a few runs of a program, in seconds; negative when it
// cannot be run.
inline double medianRunSeconds(const QString &program, const QStringList &arguments, int runs = 5)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            return -1;
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace bench
