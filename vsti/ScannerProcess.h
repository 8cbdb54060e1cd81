#pragma once

#include <QString>
#include <QStringList>

// One run of the outside scanner program: started with its standard streams
// on the null device, waited for up to a time limit, and killed and reaped
// when it overruns it.
class ScannerProcess
{
public:
    enum class Outcome {
        NotStarted, // the program is missing or could not be executed
        TimedOut,   // killed after the time limit
        Crashed,    // ended abnormally
        Exited,     // ended normally; see exitCode
    };

    struct Result {
        Outcome outcome = Outcome::NotStarted;
        int exitCode = 0;
    };

    static constexpr int kDefaultTimeoutMs = 60000;

    static Result run(const QString &program, const QStringList &arguments,
                      int timeoutMs = kDefaultTimeoutMs);
};
