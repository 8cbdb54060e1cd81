#pragma once

#include "platform/AppPathsRegistry.h"
#include "tests/support/fakescanner/FakeScannerFolder.h"
#include "vsti/VSTiInfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// A machine with one installed host edition, "Veltra 9", whose program lies in
// <root>/host: VST2 plug-ins go to host/VSTPlugIns, VST3 plug-ins to host/vst3
// and <root>/common/vst3. The fake scanner lies in its own scratch folder.
class ScanFixture
{
public:
    static constexpr const char *kEdition = "Veltra 9";
    // Long enough for a scanner start on a loaded machine; tests of a hanging
    // scanner set a short one.
    static constexpr int kScannerTimeoutMs = 30000;
    static constexpr int kHangTimeoutMs = 500;

    ScanFixture()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
        qputenv("COMMONPROGRAMFILES", QFile::encodeName(path("common")));
        write("host/Veltra 9.exe", "");
        write("data/Quellmark/Veltra 9_64/Vst2xPlugins Veltra.xml", "<Vst2xPlugins/>");
        QDir().mkpath(path("user"));
        QDir().mkpath(path("preset"));
        m_info = makeInfo(m_scanner.path());
    }

    ~ScanFixture()
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("COMMONPROGRAMFILES");
    }

    bool isValid() const { return m_root.isValid() && m_scanner.isValid(); }

    // A bundle's outputs: instruments "Layer 0" to "Layer <count - 1>", each
    // with parameters 4202 "B" and 4201 "A", all sharing one parameter
    // layout of at least structureSize bytes (group "Main").
    static QByteArray sharedStructureBundle(int instruments, qsizetype structureSize)
    {
        QByteArray structure = "<VSTParametersStructure><Group name=\"Main\">";
        for (int p = 0; structure.size() < structureSize; ++p)
            structure += "<Param name=\"Parameter number " + QByteArray::number(p) + "\" id=\"" + QByteArray::number(p)
                + "\"/>";
        structure += "</Group></VSTParametersStructure>\n";
        QByteArray text = QByteArray::number(instruments) + "\n";
        for (int i = 0; i < instruments; ++i)
            text += "Layer " + QByteArray::number(i) + "\n2\n4202\nB\n0\n4201\nA\n0\n";
        return FakeScannerFolder::fixture(0, text, structure);
    }

    QString path(const QString &relative) const { return m_root.filePath(relative); }

    // Writes a file below the root, creating its folders.
    QString write(const QString &relative, const QByteArray &bytes) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        return file;
    }

    std::unique_ptr<VSTiInfo> makeInfo(const QString &scannerFolder, int scannerTimeoutMs = kScannerTimeoutMs) const
    {
        auto info = std::make_unique<VSTiInfo>(scannerFolder, path("preset"), path("user"),
                                               std::make_shared<Registry>(path("host/Veltra 9.exe")));
        info->setScannerTimeout(scannerTimeoutMs);
        return info;
    }

    VSTiInfo &info() { return *m_info; }
    const FakeScannerFolder &scanner() const { return m_scanner; }

    // All three steps on the calling thread.
    void scan(const QString &edition = QString::fromLatin1(kEdition))
    {
        m_info->startAnalysis(edition);
        m_info->analyze();
        m_info->finishAnalysis();
    }

    // File names on the not-an-instrument list, in the order appended.
    QList<QByteArray> notSynthList() const
    {
        QFile list(path("user/NotSynthList.txt"));
        if (!list.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> names = list.readAll().split('\n');
        names.removeAll(QByteArray());
        return names;
    }

    // File names of the plug-ins the scanner was run on, in order.
    QStringList scannedFiles() const
    {
        QStringList files;
        for (const FakeScannerFolder::Run &run : m_scanner.runs())
            files << QFileInfo(run.arguments.value(0)).fileName();
        return files;
    }

private:
    // The App Paths registry of a machine where only the host program is registered.
    class Registry : public platform::AppPathsRegistry
    {
    public:
        explicit Registry(const QString &program) : m_program(program) {}

        platform::AppPathsKey key(const QString &keyName) const override
        {
            platform::AppPathsKey key;
            if (keyName.compare(QLatin1String("Veltra 9.exe"), Qt::CaseInsensitive) != 0)
                return key;
            key.opened = true;
            key.hasPath = true;
            key.value = QFile::encodeName(m_program) + '\0';
            return key;
        }

    private:
        QString m_program;
    };

    QTemporaryDir m_root;
    FakeScannerFolder m_scanner;
    std::unique_ptr<VSTiInfo> m_info;
};
