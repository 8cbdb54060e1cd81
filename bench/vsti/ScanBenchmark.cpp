// The scan driver against the fake scanner: a full scan of 1,000 plug-ins
// that are all instruments, the same without any scanner (the driver's own
// work: candidate search, list checks, bookkeeping, the database write), a
// rescan where every plug-in is already on the not-an-instrument list, and
// the cost of one scanner process; the end of a scan of many instruments
// sharing one structure output, and outputs and lists past their caps.
#include "bench/vsti/BenchSupport.h"
#include "tests/vsti/ScanFixture.h"
#include "vsti/ScannerProcess.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kPluginCount = 1000;

QString pluginName(int index)
{
    return QStringLiteral("host/vst3/Plugin%1.vst3").arg(index, 4, 10, QLatin1Char('0'));
}

// One instrument of 20 parameters in four groups, named after the plug-in.
QByteArray instrumentOutput(int index)
{
    QByteArray text = "1\nSynth " + QByteArray::number(index) + "\n20\n";
    for (int p = 0; p < 20; ++p)
        text += QByteArray::number(p) + "\nParameter " + QByteArray::number(p) + "\n1\nGroup "
            + QByteArray::number(p % 4) + '\n';
    return text;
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
    for (int i = 0; i < kPluginCount; ++i)
        machine.write(pluginName(i), FakeScannerFolder::fixture(0, instrumentOutput(i)));
    for (auto _ : state) {
        machine.info().resetForFullScan();
        scan(machine.info());
        if (machine.info().vstiNames().size() != kPluginCount + 2)
            state.SkipWithError("not every plug-in was recorded as an instrument");
    }
    state.SetItemsProcessed(state.iterations() * kPluginCount);
}
BENCHMARK(BM_ScanWithImmediateScanner)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScanWithoutScannerProcess(benchmark::State &state)
{
    // No scanner program exists, so no process is started and no plug-in is
    // decided: each scan inspects all of them again.
    ScanFixture machine;
    for (int i = 0; i < kPluginCount; ++i)
        machine.write(pluginName(i), FakeScannerFolder::fixture(0, instrumentOutput(i)));
    const std::unique_ptr<VSTiInfo> info = machine.makeInfo(machine.path("no-scanner"));
    for (auto _ : state)
        scan(*info);
    state.SetItemsProcessed(state.iterations() * kPluginCount);
}
BENCHMARK(BM_ScanWithoutScannerProcess)->Unit(benchmark::kMillisecond);

void BM_RescanListedPlugins(benchmark::State &state)
{
    // A first scan puts every plug-in on the not-an-instrument list; the
    // timed rescans inspect none of them.
    const int count = int(state.range(0));
    ScanFixture machine;
    for (int i = 0; i < count; ++i)
        machine.write(pluginName(i), FakeScannerFolder::fixture(3));
    scan(machine.info());
    if (machine.notSynthList().size() != count) {
        state.SkipWithError("the first scan did not list every plug-in");
        return;
    }
    machine.scanner().clearRuns();
    for (auto _ : state)
        scan(machine.info());
    if (!machine.scanner().runs().isEmpty())
        state.SkipWithError("a rescan inspected a listed plug-in");
    state.SetItemsProcessed(state.iterations() * count);
    // Seconds per plug-in (shown as u for microseconds): flat when the rescan is linear.
    state.counters["per_plugin"] = benchmark::Counter(double(state.iterations()) * count,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RescanListedPlugins)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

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

// The end of a scan whose plug-in lists many instruments sharing one
// structure output (a bundle with one parameter layout), and scanner outputs
// and lists past their caps: the time of the step and how far the resident
// set grows ("peak_MB"). The shared output is parsed once during the scan,
// while its overlay shows progress; the end only applies it.
void BM_ScanEndOfInstrumentsSharingAStructure(benchmark::State &state)
{
    ScanFixture machine;
    machine.write(QStringLiteral("host/vst3/Bundle.vst3"),
                  ScanFixture::sharedStructureBundle(int(state.range(0)), state.range(1) * 1024));
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        machine.info().resetForFullScan();
        machine.info().startAnalysis(QString::fromLatin1(ScanFixture::kEdition));
        machine.info().analyze();
        const bench::PeakMemory memory;
        state.ResumeTiming();
        machine.info().finishAnalysis();
        peak = std::max(peak, memory.growthBytes());
    }
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(BM_ScanEndOfInstrumentsSharingAStructure)
    ->Args({200, 200})
    ->Args({50, 1700})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A whole scan of one plug-in whose outputs are past their caps: a name line
// of 100 MB, 2,000,000 parameters, and a not-an-instrument list of 64 MB.
void BM_ScanOfOutputsPastTheirCaps(benchmark::State &state)
{
    ScanFixture machine;
    QByteArray text;
    switch (state.range(0)) {
    case 0: text = "1\n" + QByteArray(100 * 1024 * 1024, 'n') + "\n0\n"; break;
    case 1: text = "1\nMany\n2000000\n" + QByteArray("1\nP\n0\n").repeated(2000000); break;
    default:
        text = "1\nSynth\n0\n";
        machine.write(QStringLiteral("user/NotSynthList.txt"), QByteArray(200, 'f').append(".dll\n").repeated(320000));
        break;
    }
    const char *labels[] = {"name line of 100 MB", "2,000,000 parameters", "not-an-instrument list of 64 MB"};
    state.SetLabel(labels[state.range(0)]);
    machine.write(QStringLiteral("host/vst3/Plugin.vst3"), FakeScannerFolder::fixture(0, text));
    text.clear();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bench::PeakMemory memory;
        state.ResumeTiming();
        scan(machine.info());
        peak = std::max(peak, memory.growthBytes());
    }
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(BM_ScanOfOutputsPastTheirCaps)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
