#include "vsti/VSTiDatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Instruments = 500;
constexpr int ParametersPerInstrument = 200;
constexpr int InstrumentsPerPlugin = 10;

// A database of the size a well-stocked plug-in folder gives, with plug-in
// files that exist so that reading keeps every entry.
struct LargeDatabase
{
    QTemporaryDir dir;
    QString file;
    VSTiTables tables;

    LargeDatabase()
    {
        file = dir.filePath("VSTiDatabase.xml");
        for (int i = 0; i < Instruments; ++i) {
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
                const ParameterPath path{QString("Section %1").arg(p % 8), QString("Part %1").arg(p % 3),
                                         QString("Parameter %1").arg(p)};
                parameters.append({p, path});
                paths.insert(p, path);
            }
            tables.parameters.insert(name, parameters);
            tables.parameterPaths.insert(name, paths);
            tables.files.insert(name, {QFileInfo(plugin), VST2});
        }
    }
};

LargeDatabase &database()
{
    static LargeDatabase instance;
    return instance;
}

void BM_WriteDatabase(benchmark::State &state)
{
    LargeDatabase &db = database();
    for (auto _ : state)
        benchmark::DoNotOptimize(VSTiDatabaseFile::write(db.file, "Veltra 9", db.tables));
}
BENCHMARK(BM_WriteDatabase)->Unit(benchmark::kMillisecond);

void BM_ReadDatabase(benchmark::State &state)
{
    LargeDatabase &db = database();
    VSTiDatabaseFile::write(db.file, "Veltra 9", db.tables);
    for (auto _ : state) {
        VSTiTables tables;
        VSTiDatabaseFile::read(db.file, "Veltra 9", tables);
        if (tables.files.size() != Instruments)
            state.SkipWithError("entries were dropped");
        benchmark::DoNotOptimize(tables);
    }
}
BENCHMARK(BM_ReadDatabase)->Unit(benchmark::kMillisecond);

} // namespace
