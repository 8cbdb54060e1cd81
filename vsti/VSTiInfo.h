#pragma once

#include "vsti/ScannerProcess.h"
#include "vsti/VSTiScanRecord.h"
#include "vsti/VSTiTables.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {
class AppPathsRegistry;
}

class NotSynthList;
class QDomDocument;

// The editor's one object for instrument plug-ins: the installed host
// editions and their plug-in folders, the scan of those folders, and the
// instrument database the template page asks for names and parameters.
class VSTiInfo : public QObject
{
    Q_OBJECT

public:
    // The preset folder is where "VSTiPreset.xml" lies. The registry defaults
    // to the one the platform layer configures; tests pass their own.
    VSTiInfo(const QString &scannerFolder, const QString &presetFolder, const QString &userDataFolder,
             std::shared_ptr<const platform::AppPathsRegistry> registry = nullptr);
    ~VSTiInfo() override;

    // Host editions. An edition counts as installed when its program is
    // registered, exists, and has written its plug-in list file.
    void registerDAW(const QString &settingsName, const QString &displayName, const QString &programName,
                     const QString &editionWord);
    QString dawSettingsFolder(const QString &settingsName) const;
    QStringList dawNames() const;

    // Plug-in folders of the current edition.
    void collectVST2Folders();
    void collectVST3Folders();
    void readHostPluginList(const QString &path);
    QStringList vst2Folders() const { return m_vst2Folders; }
    QStringList vst3Folders() const { return m_vst3Folders; }

    // Database and preset files.
    void writeDatabase(const QString &file);
    void readDatabase(const QString &file);
    void readPreset(const QString &file);
    void loadPresets();

    // Names and parameters for the pages.
    QStringList vstiNames() const;
    static QString deviceVSTiName(const QString &name);
    QString findVSTiName(const QString &deviceName) const;
    ParameterList parameters(const QString &name) const;
    static ParameterList trackControlParameters();
    ParameterPath parameterPath(const QString &name, qint32 id) const;
    ParameterPath lookupParameterPath(const QString &name, qint32 id) const;
    void resetForFullScan();
    void resetForUpdate();

    // ---- Scan driver (VSTiInfoAnalysis.cpp) ----
    // A scan in three steps: load the edition's database (GUI thread), inspect
    // the candidate plug-ins (worker thread, emits analyzingVSTi per file and
    // once with an empty text at the end), merge and save the results (GUI
    // thread). Each step holds the scan mutex for its whole run.
    void startAnalysis(const QString &dawName);
    void analyze();
    void finishAnalysis();

    // Records the instruments the known-instrument table names for a plug-in
    // file; false when it names none.
    bool addKnownInstrument(const QByteArray &pluginPath, bool vst2);
    // One inspection by the outside scanner that lies in the scanner folder.
    void scanPlugin(const QByteArray &pluginPath, bool vst2, NotSynthList &notSynthList);
    void runScanner(const QString &program, const QByteArray &pluginPath, const QString &textOutputPath,
                    const QString &structureOutputPath, bool vst2, NotSynthList &notSynthList);
    // Applies a parameter-structure document to one instrument's parameters.
    void readScannerResult(const QDomDocument &document, const QString &name, bool merge);
    void applyStructure(const ParameterList &structure, const QString &name, bool merge);

    // How long one scanner run may take before it is killed.
    void setScannerTimeout(int milliseconds);

private:
    void readScannerOutputs(const QByteArray &pluginPath, const QString &textOutputPath,
                            const QString &structureOutputPath, bool vst2, bool withSideFiles,
                            NotSynthList &notSynthList);

    int m_scannerTimeoutMs = ScannerProcess::kDefaultTimeoutMs;

public:
    // ---- end of scan driver ----

signals:
    void analyzingVSTi(const QString &filename);

private:
    QString userDataFile(const QString &fileName) const;

    QMap<QString, DAWEntry> m_dawMap; // display name -> edition
    QString m_currentDAWName;
    QString m_hostSettingsFolder;
    QStringList m_vst2Folders;
    QStringList m_vst3Folders;
    QString m_scannerFolder;
    QString m_presetFolder;
    QString m_userDataFolder;
    VSTiTables m_tables;
    QStringList m_vstiNames;

    // State of one scan. The mutex is held by each scan step for its whole run.
    QRecursiveMutex m_scanMutex;
    QList<VSTiScanRecord> m_scanRecords;
    // The instruments of one plug-in share its one structure output: each
    // output is parsed once, on the scan's thread, and kept for all of them.
    QList<ParameterList> m_structures;
    QHash<QString, qsizetype> m_structureOutputOf; // instrument name -> index in m_structures
    QHash<QString, QString> m_sideFiles;           // instrument name -> structure file beside the plug-in
    QSet<QString> m_sideFileNames;

    std::shared_ptr<const platform::AppPathsRegistry> m_registry;
};
