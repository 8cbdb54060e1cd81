#pragma once

// The end of every benchmark program's main() that needs its own (one with a
// Qt application object): runs the benchmarks the command line selects.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

// Widget benchmarks draw offscreen unless the caller picked a platform.
inline void useOffscreenPlatformUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// 1 for a command line with options the library does not know, else 0.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
