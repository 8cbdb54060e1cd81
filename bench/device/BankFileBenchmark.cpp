// Load and save of bank files: one bank, and the 125 user banks the editor
// reads from its data folder at start-up. The load of the user banks also
// times one run of xmllint (libxml2's well-formedness check, a plain C
// parser that builds nothing) over the same files, and reports how many
// times longer the load takes as "vs_xmllint".
#include "device/api/memAPI.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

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
