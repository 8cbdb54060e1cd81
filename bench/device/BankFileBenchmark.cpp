// Load and save of bank files: one bank, and the 125 user banks the editor
// reads from its data folder at start-up. The load of the user banks also
// times one run of xmllint (libxml2's well-formedness check, a plain C
// parser that builds nothing) over the same files, and reports how many
// times longer the load takes as "vs_xmllint". The save of 8 to 128 user
// banks under new names is set beside `xmllint --format` writing the same
// files out again, both in memory (/dev/shm where there is one), with the
// syncs to disk the save makes timed apart on the disk.
#include "device/api/memAPI.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int FirstUserBank = 3;
constexpr int UserBankCount = 125;

void fillBank(memAPI &api, int bank, int seed)
{
    api.setStringValue(MemAddress(bank, 30, -1, -1), QStringLiteral("Bank %1").arg(seed));
    for (int t = 0; t < 30; ++t) {
        api.setStringValue(MemAddress(bank, t, 8, -1), QStringLiteral("Template %1-%2").arg(seed).arg(t));
        api.setStringValue(MemAddress(bank, t, 10, -1), QStringLiteral("Instrument %1").arg(t));
        api.setValue(MemAddress(bank, t, 9, -1), (seed + t) % 2);
        for (int k = 0; k < 8; ++k) {
            api.setStringValue(MemAddress(bank, t, k, 0), QStringLiteral("K%1-%2").arg(t).arg(k));
            api.setValue(MemAddress(bank, t, k, 1), (seed + t * 8 + k) % 128);
            api.setValue(MemAddress(bank, t, k, 2), k % 2);
            api.setValue(MemAddress(bank, t, k, 3), seed * 100000 + t * 100 + k);
        }
    }
}

std::unique_ptr<memAPI> apiWithUserBanks()
{
    auto api = std::make_unique<memAPI>();
    while (api->bankCount() < FirstUserBank + UserBankCount)
        api->newBank();
    return api;
}

QString userBankPath(const QTemporaryDir &folder, int n)
{
    return folder.filePath(QStringLiteral("user%1.xml").arg(n, 3, 10, QLatin1Char('0')));
}

void BM_SaveOneBank(benchmark::State &state)
{
    QTemporaryDir folder;
    memAPI api;
    fillBank(api, 0, 1);
    const QString path = folder.filePath(QStringLiteral("bank.xml"));
    for (auto _ : state)
        benchmark::DoNotOptimize(api.saveBankFile(0, path));
}
BENCHMARK(BM_SaveOneBank)->Unit(benchmark::kMillisecond);

void BM_LoadOneBank(benchmark::State &state)
{
    QTemporaryDir folder;
    memAPI source;
    fillBank(source, 0, 1);
    const QString path = folder.filePath(QStringLiteral("bank.xml"));
    source.saveBankFile(0, path);
    for (auto _ : state) {
        state.PauseTiming();
        auto api = std::make_unique<memAPI>(); // a fresh bank, so every item really changes
        api->newBank();
        state.ResumeTiming();
        benchmark::DoNotOptimize(api->loadBankFile(3, path));
    }
}
BENCHMARK(BM_LoadOneBank)->Unit(benchmark::kMillisecond);

void BM_SaveUserBanks(benchmark::State &state)
{
    QTemporaryDir folder;
    auto api = apiWithUserBanks();
    for (int n = 0; n < UserBankCount; ++n)
        fillBank(*api, FirstUserBank + n, n);
    for (auto _ : state) {
        for (int n = 0; n < UserBankCount; ++n)
            benchmark::DoNotOptimize(api->saveBankFile(FirstUserBank + n, userBankPath(folder, n)));
    }
    state.SetItemsProcessed(state.iterations() * UserBankCount);
}
BENCHMARK(BM_SaveUserBanks)->Unit(benchmark::kMillisecond);

// Seconds the system takes to sync files of these sizes, each just written
// as a save writes it: the part of a save no way of writing changes.
double syncSeconds(const QString &folder, const std::vector<qint64> &sizes)
{
    double seconds = 0;
    for (size_t n = 0; n < sizes.size(); ++n) {
        const QByteArray path = QDir(folder).filePath(QStringLiteral("sync%1").arg(n)).toLocal8Bit();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        const QByteArray bytes(sizes[n], 'x');
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        QElapsedTimer timer;
        timer.start();
        const bool synced = ::fdatasync(fd) == 0;
        seconds += double(timer.nsecsElapsed()) / 1e9;
        ::close(fd);
        if (!written || !synced)
            return -1;
    }
    return seconds;
}

// `xmllint --format` over the files, its output to one file: median seconds.
double xmllintFormatSeconds(const QStringList &files, const QString &output)
{
    std::vector<double> seconds;
    for (int run = 0; run < 5; ++run) {
        QProcess process;
        process.setStandardOutputFile(output);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--format")} + files);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return -1;
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// A fresh folder in memory, where a sync costs nothing, when there is one.
std::unique_ptr<QTemporaryDir> memoryFolder()
{
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/qz-bank-bench-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

// The editor's save of user banks: each under a new name, through a
// temporary file that is synced before it takes the name. Every round
// saves into an empty folder.
void BM_SaveBankFiles(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto api = apiWithUserBanks();
    for (int n = 0; n < UserBankCount; ++n)
        fillBank(*api, FirstUserBank + n, n);
    double saveSeconds = 0;
    double syncs = 0;
    std::unique_ptr<QTemporaryDir> last; // the last round's files, for xmllint
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = memoryFolder();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        for (int n = 0; n < count; ++n) {
            if (!api->saveBankFileUnique(FirstUserBank + n % UserBankCount, folder->path(),
                                         QStringLiteral("UserBank"), QStringLiteral(".xml")))
                state.SkipWithError("a save failed");
        }
        saveSeconds += double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        std::vector<qint64> sizes;
        for (const QFileInfo &file : QDir(folder->path()).entryInfoList(QDir::Files))
            sizes.push_back(file.size());
        const QTemporaryDir syncFolder;
        const double synced = syncSeconds(syncFolder.path(), sizes);
        if (synced < 0)
            state.SkipWithError("a sync failed");
        syncs += synced;
        last = std::move(folder);
        state.ResumeTiming();
    }
    if (!last)
        return;
    QStringList files;
    for (const QFileInfo &file : QDir(last->path()).entryInfoList(QDir::Files, QDir::Name))
        files << file.absoluteFilePath();
    const double rounds = double(state.iterations());
    const double save = saveSeconds / rounds;
    const double sync = syncs / rounds;
    const auto outputFolder = memoryFolder();
    const double xmllint = xmllintFormatSeconds(files, outputFolder->filePath(QStringLiteral("formatted.xml")));
    state.counters["save_ms"] = save * 1e3;
    state.counters["syncs_ms"] = sync * 1e3;
    state.counters["per_file_ms"] = save * 1e3 / count;
    state.counters["xmllint_format_ms"] = xmllint * 1e3;
    state.counters["x_xmllint"] = xmllint > 0 ? save / xmllint : -1;
}
BENCHMARK(BM_SaveBankFiles)->Arg(8)->Arg(32)->Arg(128)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadUserBanks(benchmark::State &state)
{
    QTemporaryDir folder;
    {
        auto source = apiWithUserBanks();
        for (int n = 0; n < UserBankCount; ++n) {
            fillBank(*source, FirstUserBank + n, n);
            source->saveBankFile(FirstUserBank + n, userBankPath(folder, n));
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto api = std::make_unique<memAPI>();
        state.ResumeTiming();
        // As at start-up: list the folder, append a bank per file, load it.
        const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        for (const QString &file : files)
            benchmark::DoNotOptimize(api->loadBankFile(api->newBank(), folder.filePath(file)));
    }
    state.SetItemsProcessed(state.iterations() * UserBankCount);

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty() || state.iterations() == 0)
        return;
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    QStringList arguments{QStringLiteral("--noout")};
    for (const QString &file : files)
        arguments << folder.filePath(file);
    // The best of a few runs, as the load's mean is over warm caches too.
    double xmllintSeconds = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(xmllint, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return;
        xmllintSeconds = std::min(xmllintSeconds, timer.nsecsElapsed() / 1e9);
    }
    state.counters["xmllint_ms"] = xmllintSeconds * 1000;
    // Time per iteration over xmllint's time.
    state.counters["vs_xmllint"] = benchmark::Counter(xmllintSeconds * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadUserBanks)->Unit(benchmark::kMillisecond);

} // namespace
