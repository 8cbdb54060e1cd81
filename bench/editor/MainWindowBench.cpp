// Start-up cost of the main window: construction with an empty data folder
// and with 124 user bank files (the most it reads), beside a bare load of one
// bank file, so that the cost per user bank at start-up can be read against
// the file load itself. Runs on the offscreen platform with the virtual MIDI
// driver (no keyboard), in a settings store and data folder of its own.
#include "bench/editor/EditorBenchSetup.h"
#include "device/api/memAPI.h"
#include "editor/EditorMainWindow.h"
#include "platform/midi/VirtualMidiDriver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int MostUserBanks = 124;

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Tolvex/QZ Editor 64bit");
}

// Leaves exactly count user bank files in the data folder.
void prepareUserBanks(int count)
{
    QDir folder(dataFolder());
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    memAPI api;
    const int bank = api.newBank();
    for (int i = 0; i < count; ++i) {
        fillUserBank(api, bank, i);
        api.saveBankFile(bank, folder.filePath(QStringLiteral("UserBank%1.xml").arg(i)));
    }
}

void BM_MainWindowConstruction(benchmark::State &state)
{
    const int userBanks = int(state.range(0));
    prepareUserBanks(userBanks);
    for (auto _ : state) {
        state.PauseTiming();
        auto api = std::make_unique<memAPI>();
        state.ResumeTiming();
        auto window = std::make_unique<EditorMainWindow>(api.get());
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        if (api->bankCount() != 4 + userBanks)
            state.SkipWithError("not every user bank was loaded");
        window.reset();
        api.reset();
        state.ResumeTiming();
    }
    state.counters["user_banks"] = userBanks;
}
BENCHMARK(BM_MainWindowConstruction)->Arg(0)->Arg(MostUserBanks)->Unit(benchmark::kMillisecond);

void BM_BareBankFileLoad(benchmark::State &state)
{
    prepareUserBanks(1);
    const QString file = QDir(dataFolder()).filePath(QStringLiteral("UserBank0.xml"));
    memAPI api;
    const int bank = api.newBank();
    for (auto _ : state) {
        if (!api.loadBankFile(bank, file))
            state.SkipWithError("the bank file did not load");
    }
}
BENCHMARK(BM_BareBankFileLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runEditorBenchmarks(argc, argv, [] { platform::VirtualMidiDriver::install().reset(); });
}
