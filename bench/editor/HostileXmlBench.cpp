// Every reader of an outside XML document given the documents built to cost
// its parser minutes or gigabytes (tests/support/HostileXml.h): the time each
// takes to refuse one, and how far the resident set grows meanwhile
// ("peak_MB"). The aim is well within a second and under 100 MB for each.
// The database and preset stream reader keeps no tree and refuses no number
// of small elements: for those two documents it reports the time and memory
// of reading them through.
#include "bench/vsti/BenchSupport.h"
#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "editor/pages/ClipboardDocument.h"
#include "tests/support/HostileXml.h"
#include "vsti/ParameterStructure.h"
#include "vsti/PluginFolders.h"
#include "vsti/VSTiDatabaseFile.h"
#include "vsti/VSTiPresetFile.h"

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <functional>

namespace {

struct Reader
{
    const char *name;
    QByteArray documentType;
    QByteArray root;
    // Reads the document from the file (or as it stands, for the clipboard).
    std::function<void(const QString &file, const QByteArray &content)> read;
};

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

void clipboard(const QString &mimeType, const QByteArray &content)
{
    QMimeData data;
    data.setData(mimeType, content);
    benchmark::DoNotOptimize(ClipboardDocument::read(&data, mimeType));
}

const QList<Reader> &readers()
{
    static memAPI api;
    static const QList<Reader> all = {
        {"bank file", "QZEditorFile", "bank", [](const QString &file, const QByteArray &) { api.loadBankFile(0, file); }},
        {"knob clipboard", "QZEditorKnob", "knob",
         [](const QString &, const QByteArray &content) { clipboard(EditorConstants::knobMimeType, content); }},
        {"template clipboard", {}, "template",
         [](const QString &, const QByteArray &content) { clipboard(EditorConstants::templateMimeType, content); }},
        {"database read", "VSTiDatabase", "dawlist",
         [](const QString &file, const QByteArray &) {
             VSTiTables tables;
             VSTiDatabaseFile::read(file, QStringLiteral("Veltra 9"), tables);
         }},
        {"preset file", "VSTiPreset", "vstilist",
         [](const QString &file, const QByteArray &) {
             VSTiTables tables;
             VSTiPresetFile::read(file, tables);
         }},
        {"host plug-in list", {}, "Vst2xPlugins",
         [](const QString &file, const QByteArray &) { benchmark::DoNotOptimize(PluginFolders::hostListFolders(file)); }},
        {"structure file", {}, "VSTParametersStructure",
         [](const QString &, const QByteArray &content) {
             QDomDocument document;
             benchmark::DoNotOptimize(ParameterStructure::parse(content, document));
         }},
    };
    return all;
}

void refuse(benchmark::State &state)
{
    const Reader &reader = readers().at(int(state.range(0)));
    const HostileXml document = hostile::documents(reader.documentType, reader.root).at(int(state.range(1)));
    const QString file = folder().filePath(QStringLiteral("hostile.xml"));
    writeFile(file, document.content);
    state.SetLabel(std::string(reader.name) + ": " + document.what);
    double peak = 0;
    for (auto _ : state) {
        const bench::PeakMemory memory;
        reader.read(file, document.content);
        peak = std::max(peak, memory.growthBytes());
    }
    state.counters["peak_MB"] = peak / 1e6;
}

void allCases(benchmark::internal::Benchmark *benchmark)
{
    const qsizetype documents = hostile::documents("d", "r").size();
    for (qsizetype reader = 0; reader < readers().size(); ++reader) {
        for (qsizetype document = 0; document < documents; ++document)
            benchmark->Args({reader, document});
    }
}

} // namespace

BENCHMARK(refuse)->Apply(allCases)->Unit(benchmark::kMillisecond)->Iterations(3);
