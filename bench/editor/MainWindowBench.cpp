// Start-up cost of the main window: construction with an empty data folder
// and with 124 user bank files (the most it reads), beside a bare load of one
// bank file, so that the cost per user bank at start-up can be read against
// the file load itself. Runs on the offscreen platform with the virtual MIDI
// driver (no keyboard), in a settings store and data folder of its own. Then
// the start with hostile files where the editor reads its own.
#include "bench/editor/EditorBenchSetup.h"
#include "bench/vsti/BenchSupport.h"
#include "device/api/memAPI.h"
#include "editor/EditorMainWindow.h"
#include "platform/SettingsFile.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/editor/BankXml.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {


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
        auto window = std::make_unique<EditorMainWindow>(api.get(), benchServices());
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

// The start with the files a hostile user can place where the editor reads
// them: a user bank named with tens of thousands of combining accents,
// settings with a value of 1 MB or a file of 100 MB, a FIFO as the settings
// file, and a user bank whose file name is not UTF-8. The time from making
// the window to its first paint of the library page, and how far the
// resident set grows ("peak_MB").
void placeHostileFile(int hostileCase)
{
    prepareUserBanks(0);
    const QString settingsFolder = home().filePath(QStringLiteral("settings/Tolvex"));
    QDir(settingsFolder).removeRecursively();
    QDir().mkpath(settingsFolder);
    const QString settingsFile =
        platform::SettingsFile::pathFor(QStringLiteral("Tolvex"), QStringLiteral("QZ Editor"), QSettings::NativeFormat);
    const auto write = [](const QByteArray &path, const QByteArray &content) {
        QFile file(QFile::decodeName(path));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    };
    const QByteArray banks = QFile::encodeName(dataFolder());
    switch (hostileCase) {
    case 0: write(banks + "/UserBankA.xml", bankXml(QStringLiteral("Za") + QString(QChar(0x0301)).repeated(20000))); break;
    case 1: write(banks + "/UserBankA.xml", bankXml(QStringLiteral("Za") + QString(QChar(0x0301)).repeated(100000))); break;
    case 2: write(QFile::encodeName(settingsFile), "[General]\nWorkingFolder=/" + QByteArray(1000000, 'x') + "\n"); break;
    case 3: write(QFile::encodeName(settingsFile), "[General]\nWorkingFolder=/" + QByteArray(100000000, 'x') + "\n"); break;
    case 4: ::mkfifo(QFile::encodeName(settingsFile).constData(), 0600); break;
    default: write(banks + "/UserBank\xff\xfe.xml", bankXml(QStringLiteral("Latin"))); break;
    }
}

void BM_StartWithHostileFiles(benchmark::State &state)
{
    const char *labels[] = {"bank named Za + 20,000 accents", "bank named Za + 100,000 accents",
                            "settings value of 1 MB", "settings file of 100 MB", "settings FIFO",
                            "bank file name not UTF-8"};
    state.SetLabel(labels[state.range(0)]);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        placeHostileFile(int(state.range(0)));
        auto api = std::make_unique<memAPI>();
        const bench::PeakMemory memory;
        state.ResumeTiming();
        auto window = std::make_unique<EditorMainWindow>(api.get(), benchServices());
        window->show();
        window->viewLibrary();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        peak = std::max(peak, memory.growthBytes());
        window.reset();
        api.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(BM_StartWithHostileFiles)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runEditorBenchmarks(argc, argv, [] { platform::VirtualMidiDriver::install().reset(); });
}
