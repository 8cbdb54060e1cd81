// Load and save of bank files: one bank, and the 125 user banks the editor
// reads from its data folder at start-up. The load of the user banks also
// times one run of xmllint (libxml2's well-formedness check, a plain C
// parser that builds nothing) over the same files, and reports how many
// times longer the load takes as "vs_xmllint". The save of 8 to 128 user
// banks under new names is set beside the least a durable save of the same
// bytes does on the same disk, as "x_anchor".
#include "device/api/memAPI.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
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

// A fresh folder in the build folder. A save syncs the file and its folder,
// and what that costs is the disk's: TMPDIR and /tmp may be RAM disks
// (/dev/shm is one), where a sync costs nothing, while the build folder is,
// as a rule, on the disk the work lives on. Where it is a RAM disk after
// all, the run's label says so.
std::unique_ptr<QTemporaryDir> diskFolder()
{
    return std::make_unique<QTemporaryDir>(QStringLiteral(QZ_BENCH_DISK_FOLDER "/bank-save-XXXXXX"));
}

bool onRamDisk(const QString &folder)
{
    struct statfs system = {};
    return ::statfs(QFile::encodeName(folder).constData(), &system) == 0 && system.f_type == TMPFS_MAGIC;
}

// Writes every queued change of the folder's file system to the disk, so
// that no timed part pays for what an earlier one (or its removal) left.
void settle(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// The least a durable save of a new file can do: an exclusive temporary
// file, written, synced, renamed to its name and the folder synced, for each
// file. What the bank save adds to this is its own.
bool durableSaves(const QString &folder, const QStringList &names, const std::vector<QByteArray> &contents)
{
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    bool saved = true;
    for (int n = 0; saved && n < names.size(); ++n) {
        const QByteArray name = QFile::encodeName(names[n]);
        const QByteArray temporary = name + ".tmp";
        const QByteArray &bytes = contents[size_t(n)];
        const int fd = ::openat(folderFd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        saved = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
        if (fd >= 0)
            saved = ::close(fd) == 0 && saved;
        saved = saved && ::renameat(folderFd, temporary.constData(), folderFd, name.constData()) == 0
            && ::fsync(folderFd) == 0;
    }
    ::close(folderFd);
    return saved;
}

double secondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The editor's save of user banks: each under a new name, through a
// temporary file synced before it takes the name, the folder synced after,
// into an empty folder on the disk (see diskFolder). Each round also makes
// the durable saves above of the same bytes, as many files, in another empty
// folder on the same disk: the anchor, which no durable save goes below.
// The two take turns at going first. Apart, and with no disk: building the
// files' bytes in memory, the part of the save that is the program's alone.
// Each figure is the median of the rounds.
void BM_SaveBankFiles(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto api = apiWithUserBanks();
    for (int n = 0; n < UserBankCount; ++n)
        fillBank(*api, FirstUserBank + n, n);
    const auto bankOf = [](int n) { return FirstUserBank + n % UserBankCount; };
    std::vector<QByteArray> contents;
    for (int n = 0; n < count; ++n)
        contents.push_back(api->bankFileBytes(bankOf(n)));
    std::vector<double> saves, anchors, ratios, builds;
    bool ramDisk = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto saveFolder = diskFolder();
        auto anchorFolder = diskFolder();
        ramDisk = onRamDisk(saveFolder->path());
        QStringList names;
        for (int n = 0; n < count; ++n)
            names << QStringLiteral("UserBank") + QUuid::createUuid().toString(QUuid::WithBraces)
                    + QStringLiteral(".xml");
        const auto save = [&] {
            QElapsedTimer timer;
            timer.start();
            for (int n = 0; n < count; ++n) {
                if (!api->saveBankFileUnique(bankOf(n), saveFolder->path(), QStringLiteral("UserBank"),
                                             QStringLiteral(".xml")))
                    state.SkipWithError("a save failed");
            }
            return secondsSince(timer);
        };
        const auto anchor = [&] {
            settle(anchorFolder->path());
            QElapsedTimer timer;
            timer.start();
            if (!durableSaves(anchorFolder->path(), names, contents))
                state.SkipWithError("a durable save failed");
            return secondsSince(timer);
        };
        settle(saveFolder->path());
        state.ResumeTiming();
        double saveSeconds = 0;
        double anchorSeconds = 0;
        if (saves.size() % 2 == 0) {
            saveSeconds = save();
            state.PauseTiming();
            anchorSeconds = anchor();
        } else {
            state.PauseTiming();
            anchorSeconds = anchor();
            settle(saveFolder->path());
            state.ResumeTiming();
            saveSeconds = save();
            state.PauseTiming();
        }
        QElapsedTimer timer;
        timer.start();
        for (int n = 0; n < count; ++n)
            benchmark::DoNotOptimize(api->bankFileBytes(bankOf(n)));
        builds.push_back(secondsSince(timer));
        saves.push_back(saveSeconds);
        anchors.push_back(anchorSeconds);
        ratios.push_back(anchorSeconds > 0 ? saveSeconds / anchorSeconds : -1);
        saveFolder.reset();
        anchorFolder.reset();
        state.ResumeTiming();
    }
    const double save = median(saves);
    state.counters["save_ms"] = save * 1e3;
    state.counters["per_file_ms"] = save * 1e3 / count;
    state.counters["anchor_ms"] = median(anchors) * 1e3;
    state.counters["x_anchor"] = median(ratios);
    state.counters["build_ms"] = median(builds) * 1e3;
    state.counters["file_kb"] = double(contents.front().size()) / 1e3;
    if (ramDisk)
        state.SetLabel("on a RAM disk: the syncs cost nothing");
}
BENCHMARK(BM_SaveBankFiles)->Arg(8)->Arg(32)->Arg(128)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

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
