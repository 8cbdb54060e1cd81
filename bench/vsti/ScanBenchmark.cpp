// Cost of a scan of 1,000 candidate plug-ins: with a scanner that answers at
// once, and without any scanner process, which leaves the driver's own work
// (candidate search, list checks, bookkeeping); and the cost of one process.
#include "tests/vsti/ScanFixture.h"
#include "vsti/ScannerProcess.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPluginCount = 1000;

void writePlugins(ScanFixture &machine)
{
    for (int i = 0; i < kPluginCount; ++i)
        machine.write(QStringLiteral("host/vst3/Plugin%1.vst3").arg(i, 4, 10, QLatin1Char('0')),
                      FakeScannerFolder::fixture(3));
}

void scan(VSTiInfo &info)
{
    info.startAnalysis(QString::fromLatin1(ScanFixture::kEdition));
    info.analyze();
    info.finishAnalysis();
}

void BM_ScanWithImmediateScanner(benchmark::State &state)
{
    ScanFixture machine;
    writePlugins(machine);
    for (auto _ : state) {
        machine.info().resetForFullScan();
        scan(machine.info());
    }
    state.SetItemsProcessed(state.iterations() * kPluginCount);
}
BENCHMARK(BM_ScanWithImmediateScanner)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScanWithoutScannerProcess(benchmark::State &state)
{
    ScanFixture machine;
    writePlugins(machine);
    const std::unique_ptr<VSTiInfo> info = machine.makeInfo(machine.path("no-scanner"));
    for (auto _ : state)
        scan(*info);
    state.SetItemsProcessed(state.iterations() * kPluginCount);
}
BENCHMARK(BM_ScanWithoutScannerProcess)->Unit(benchmark::kMillisecond);

void BM_OneScannerProcess(benchmark::State &state)
{
    ScanFixture machine;
    const QString plugin = machine.write(QStringLiteral("Plugin.vst3"), FakeScannerFolder::fixture(3));
    const QString program = machine.scanner().path() + QStringLiteral("/ssc_qz_x64.exe");
    const QStringList arguments{plugin, machine.path("out.txt"), machine.path("out.vstxml")};
    for (auto _ : state)
        benchmark::DoNotOptimize(ScannerProcess::run(program, arguments).exitCode);
}
BENCHMARK(BM_OneScannerProcess)->Unit(benchmark::kMicrosecond);

} // namespace
