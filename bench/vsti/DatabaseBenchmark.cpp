// Reading and writing the VSTi database at 50, 500 and 5,000 instruments of
// 200 parameters each. Each run also times `xmllint --noout` on the same file
// and reports the ratio, and the peak memory growth against the file's size.
// The 5,000-instrument runs alone take one and a half to three minutes on
// two cores, the longer under load. Their memory peaks in xmllint on the
// rewritten file of 153 MB, at 1.75 GB resident (1.63 GiB); the program's
// own peak is 0.48 GB.
#include "bench/vsti/BenchSupport.h"
#include "vsti/VSTiDatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ParametersPerInstrument = 200;
constexpr int InstrumentsPerPlugin = 10;

// A database of the given size, with plug-in files that exist so that
// reading keeps every entry.
struct Database
{
    QTemporaryDir dir;
    QString file;
    VSTiTables tables;
    double xmllintSeconds = -1;

    explicit Database(int instruments)
    {
        file = dir.filePath("VSTiDatabase.xml");
        for (int i = 0; i < instruments; ++i) {
            const QString plugin = dir.filePath(QString("Plugin%1.dll").arg(i / InstrumentsPerPlugin));
            if (!QFile::exists(plugin)) {
                QFile out(plugin);
                out.open(QIODevice::WriteOnly);
                out.write("plugin");
            }
            const QString name = QString("Instrument %1").arg(i);
            ParameterList parameters;
            QHash<qint32, ParameterPath> paths;
            for (int p = 0; p < ParametersPerInstrument; ++p) {
                // The instruments of one plug-in share one parameter set.
                const ParameterPath path{QString("Section %1").arg(p % 8), QString("Part %1").arg(p % 3),
                                         QString("Parameter %1.%2").arg(i / InstrumentsPerPlugin).arg(p)};
                parameters.append({p, path});
                paths.insert(p, path);
            }
            tables.parameters.insert(name, parameters);
            tables.parameterPaths.insert(name, paths);
            tables.files.insert(name, {QFileInfo(plugin), VST2});
        }
        VSTiDatabaseFile::write(file, "Veltra 9", tables);
        xmllintSeconds = bench::medianRunSeconds("xmllint", {"--noout", file});
    }

    qint64 fileSize() const { return QFileInfo(file).size(); }
};

Database &database(int instruments)
{
    // One size at a time keeps the 5,000 run's memory low.
    static std::unique_ptr<Database> db;
    static int size = -1;
    if (size != instruments) {
        db.reset();
        db = std::make_unique<Database>(instruments);
        size = instruments;
    }
    return *db;
}

void report(benchmark::State &state, const Database &db, double seconds, double peakBytes)
{
    state.counters["file_MB"] = double(db.fileSize()) / 1e6;
    state.counters["xmllint_ms"] = db.xmllintSeconds * 1e3;
    state.counters["x_xmllint"] = db.xmllintSeconds > 0 ? seconds / db.xmllintSeconds : -1;
    state.counters["peak_MB"] = peakBytes / 1e6;
    state.counters["peak_x_file"] = peakBytes / double(db.fileSize());
}

// Writes the database once an iteration, each write timed on its own; the
// seconds per write, and in peak the largest memory growth of one. A first
// write removes the file before, so that it has nothing to carry over.
double timeWrites(benchmark::State &state, Database &db, bool firstWrite, double &peak)
{
    double seconds = 0;
    peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (firstWrite)
            QFile::remove(db.file);
        const bench::PeakMemory memory;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const bool written = VSTiDatabaseFile::write(db.file, "Veltra 9", db.tables);
        seconds += double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        peak = std::max(peak, memory.growthBytes());
        if (!written)
            state.SkipWithError("the write failed");
        state.ResumeTiming();
    }
    return seconds / double(state.iterations());
}

void BM_WriteDatabase(benchmark::State &state)
{
    Database &db = database(int(state.range(0)));
    double peak = 0;
    const double seconds = timeWrites(state, db, true, peak);
    report(state, db, seconds, peak);
}
BENCHMARK(BM_WriteDatabase)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RewriteDatabase(benchmark::State &state)
{
    // The other edition's element of the same size is carried over each time.
    Database &db = database(int(state.range(0)));
    QFile::remove(db.file);
    VSTiDatabaseFile::write(db.file, "Ostrik 8", db.tables);
    VSTiDatabaseFile::write(db.file, "Veltra 9", db.tables);
    const double xmllintSeconds = bench::medianRunSeconds("xmllint", {"--noout", db.file});
    double peak = 0;
    const double seconds = timeWrites(state, db, false, peak);
    report(state, db, seconds, peak);
    state.counters["xmllint_ms"] = xmllintSeconds * 1e3;
    state.counters["x_xmllint"] = seconds / xmllintSeconds;
    // Leave the file as the other benchmarks expect it.
    QFile::remove(db.file);
    VSTiDatabaseFile::write(db.file, "Veltra 9", db.tables);
}
BENCHMARK(BM_RewriteDatabase)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadDatabase(benchmark::State &state)
{
    Database &db = database(int(state.range(0)));
    double seconds = 0;
    double peak = 0;
    double kept = 0; // what the filled tables hold afterwards
    for (auto _ : state) {
        state.PauseTiming();
        auto tables = std::make_unique<VSTiTables>();
        const bench::PeakMemory memory;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        VSTiDatabaseFile::read(db.file, "Veltra 9", *tables);
        seconds += double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        peak = std::max(peak, memory.growthBytes());
        kept = std::max(kept, memory.currentGrowthBytes());
        if (tables->files.size() != db.tables.files.size())
            state.SkipWithError("entries were dropped");
        tables.reset(); // outside the timing
        state.ResumeTiming();
    }
    report(state, db, seconds / double(state.iterations()), peak);
    state.counters["tables_MB"] = kept / 1e6;
}
BENCHMARK(BM_ReadDatabase)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
