// The scan: candidate plug-ins are inspected one by one by the outside scanner
// on a worker thread, and the results merged into the tables afterwards.
#include "vsti/VSTiInfo.h"

#include "platform/KnownFolders.h"
#include "platform/RegularFile.h"
#include "platform/XmlInputGuard.h"
#include "vsti/CandidateSearch.h"
#include "vsti/HostEditions.h"
#include "vsti/KnownInstruments.h"
#include "vsti/NotSynthList.h"
#include "vsti/ParameterGroupXml.h"
#include "vsti/ParameterStructure.h"
#include "vsti/VSTiDatabaseFile.h"
#include "vsti/PathText.h"
#include "vsti/ScannerProcess.h"
#include "vsti/ScannerTextOutput.h"
#include "vsti/XmlSafeText.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <optional>

namespace {

const char *const kTextOutputName = "SynthScout.txt";
const char *const kStructureOutputName = "SynthScout.vstxml";
const char *const kVST2ScannerName = "ssc_qz_x86.exe";
const char *const kVST3ScannerName = "ssc_qz_x64.exe";
const char *const kStructureSuffix = ".vstxml";

// The scanner writes its texts in the system's 8-bit encoding, the one file
// names use too, so instrument names and side-file names stay in step.
QString fromScannerText(const QByteArray &text)
{
    return QFile::decodeName(text);
}

// Names kept in the database lose the characters an XML file cannot hold, so
// what is in memory is exactly what a later read of the file gives back.
QString recordText(const QByteArray &text)
{
    return xmlSafeText(fromScannerText(text));
}

// An 8-bit folder path with a trailing separator, as the candidate search and
// the not-an-instrument list expect it.
QByteArray folderPath8Bit(const QString &folder)
{
    return QFile::encodeName(QDir::toNativeSeparators(folder + QLatin1Char('/')));
}

QByteArray fileNameOf(const QByteArray &path)
{
    // Windows paths may use either separator.
    const qsizetype separator = std::max(path.lastIndexOf('/'), path.lastIndexOf(NativeSeparator));
    return path.mid(separator + 1);
}

// The file name up to its first dot: what a VST2 and a VST3 build of one
// plug-in have in common.
QByteArray baseNameOf(const QByteArray &path)
{
    const QByteArray fileName = fileNameOf(path);
    const qsizetype dot = fileName.indexOf('.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString structureFileBeside(const QFileInfo &plugin, const QString &instrumentName)
{
    return sideFilePath(plugin.absolutePath(), instrumentName, QLatin1String(kStructureSuffix));
}

bool readXmlFile(const QString &path, QDomDocument &document)
{
    QFile file(path);
    if (platform::openRegularFile(file) != platform::FileOpen::Opened)
        return false;
    const std::optional<QByteArray> content = XmlInputGuard::readAll(file);
    return content && ParameterStructure::parse(*content, document);
}

// Deletes a scanner output; true when it is gone afterwards.
bool removeOutput(const QString &path)
{
    return QFile::remove(path) || !QFileInfo::exists(path);
}

} // namespace

void VSTiInfo::setScannerTimeout(int milliseconds)
{
    m_scannerTimeoutMs = milliseconds;
}

void VSTiInfo::startAnalysis(const QString &dawName)
{
    QMutexLocker lock(&m_scanMutex);
    m_currentDAWName = dawName;
    m_hostSettingsFolder = dawSettingsFolder(m_dawMap.value(dawName).settingsName);
    m_tables.clear();
    collectVST2Folders();
    collectVST3Folders();
    readDatabase(userDataFile(VSTiDatabaseFile::fileName()));
}

void VSTiInfo::analyze()
{
    QMutexLocker lock(&m_scanMutex);
    m_scanRecords.clear();
    m_structures.clear();
    m_structureOutputOf.clear();
    m_sideFiles.clear();
    m_sideFileNames.clear();

    NotSynthList notSynthList(folderPath8Bit(QDir(m_userDataFolder).absolutePath()));

    QList<QByteArray> databaseFiles;
    QSet<QByteArray> vst3BaseNames;
    for (auto entry = m_tables.files.cbegin(); entry != m_tables.files.cend(); ++entry) {
        databaseFiles << QFile::encodeName(entry->file.fileName());
        if (entry->version == VST3)
            vst3BaseNames << QFile::encodeName(entry->file.baseName());
    }
    notSynthList.setDatabaseFiles(databaseFiles);

    QList<QByteArray> vst3Candidates;
    QList<QByteArray> vst2Candidates;
    QList<QByteArray> folders;
    if (!m_vst3Folders.isEmpty()) {
        for (const QString &folder : std::as_const(m_vst3Folders))
            folders << folderPath8Bit(folder);
        collectCandidatePlugins(notSynthList, folders, vst3Candidates, false);
    }
    if (!m_vst2Folders.isEmpty()) {
        folders.clear();
        for (const QString &folder : std::as_const(m_vst2Folders))
            folders << folderPath8Bit(folder);
        collectCandidatePlugins(notSynthList, folders, vst2Candidates, true);
    }

    // The host's own sound module ships outside the plug-in folders; the
    // version-5 editions do not use it.
    const bool version5 = version5EditionNames().contains(m_currentDAWName);
    if (!m_tables.files.contains(QStringLiteral("Calyra Sonic SE")) && !version5) {
        const QByteArray commonFiles = platform::KnownFolders::commonProgramFiles();
        if (!commonFiles.isEmpty()) {
            const QByteArray module = commonFiles
                + QFile::encodeName(QDir::toNativeSeparators(QStringLiteral(
                    "/Quellmark/Shared Components/Calyra Sonic SE/Calyra Sonic SE.dll")));
            if (QFileInfo::exists(QFile::decodeName(module)))
                vst3Candidates << module;
        }
    }

    for (const QByteArray &plugin : std::as_const(vst3Candidates)) {
        emit analyzingVSTi(QFile::decodeName(fileNameOf(plugin)));
        scanPlugin(plugin, false, notSynthList);
        QByteArray name;
        if (!m_scanRecords.isEmpty() && m_scanRecords.last().pluginPath == plugin
            && splitPath(plugin, nullptr, &name, nullptr))
            vst3BaseNames << name;
    }

    for (const QByteArray &plugin : std::as_const(vst2Candidates)) {
        // A plug-in that exists as VST3 too is only ever used in that form.
        if (vst3BaseNames.contains(baseNameOf(plugin))) {
            notSynthList.append(plugin);
            continue;
        }
        emit analyzingVSTi(QFile::decodeName(fileNameOf(plugin)));
        scanPlugin(plugin, true, notSynthList);
    }

    emit analyzingVSTi(QString());
}

void VSTiInfo::finishAnalysis()
{
    QMutexLocker lock(&m_scanMutex);

    for (const VSTiScanRecord &record : std::as_const(m_scanRecords)) {
        const QString name = recordText(record.name);
        ParameterList parameters;
        if (!record.parameters.isEmpty()) {
            QHash<qint32, ParameterPath> paths;
            for (const ScannedParameter &scanned : record.parameters) {
                // The database keeps no deeper groups (and a scanner that
                // reports thousands would exhaust the writer's stack).
                if (paths.contains(scanned.id) || scanned.groupNames.size() > ParameterGroupXml::MaxGroupDepth)
                    continue;
                ParameterPath path;
                for (const QByteArray &group : scanned.groupNames)
                    path << recordText(group);
                path << recordText(scanned.name);
                parameters.append(VSTiParameter{scanned.id, path});
                paths.insert(scanned.id, path);
            }
            if (paths.isEmpty())
                m_tables.parameterPaths.remove(name);
            else
                m_tables.parameterPaths.insert(name, paths);
        }
        m_tables.parameters.insert(name, parameters);
        m_tables.files.insert(name, VSTiFileEntry{QFileInfo(QFile::decodeName(record.pluginPath)),
                                                  record.vst2 ? VST2 : VST3});
    }

    // The outputs were parsed on the scan's thread, once for all the
    // instruments that share one; here they are only applied.
    for (auto output = m_structureOutputOf.cbegin(); output != m_structureOutputOf.cend(); ++output)
        applyStructure(m_structures.at(output.value()), output.key(), m_sideFileNames.contains(output.key()));
    for (auto side = m_sideFiles.cbegin(); side != m_sideFiles.cend(); ++side) {
        QDomDocument document;
        if (readXmlFile(side.value(), document))
            readScannerResult(document, side.key(), m_sideFileNames.contains(side.key()));
    }

    writeDatabase(userDataFile(VSTiDatabaseFile::fileName()));

    // Structure files that lie beside VST2 plug-ins arrange their parameters
    // for display only; they are applied again at every finish.
    const QList<QString> names = m_tables.files.keys();
    for (const QString &name : names) {
        const VSTiFileEntry entry = m_tables.files.value(name);
        if (entry.version != VST2)
            continue;
        const QString path = structureFileBeside(entry.file, name);
        QDomDocument document;
        if (!path.isEmpty() && readXmlFile(path, document))
            readScannerResult(document, name, false);
    }

    m_vstiNames = m_tables.files.keys();
    std::sort(m_vstiNames.begin(), m_vstiNames.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    loadPresets();
}

bool VSTiInfo::addKnownInstrument(const QByteArray &pluginPath, bool vst2)
{
    const QStringList names = knownInstrumentNames(pluginPath);
    for (const QString &name : names)
        m_scanRecords.append(VSTiScanRecord{QFile::encodeName(name), pluginPath, vst2, {}});
    return !names.isEmpty();
}

void VSTiInfo::scanPlugin(const QByteArray &pluginPath, bool vst2, NotSynthList &notSynthList)
{
    const QString textOutput = QDir::toNativeSeparators(userDataFile(QString::fromLatin1(kTextOutputName)));
    const QString structureOutput =
        QDir::toNativeSeparators(userDataFile(QString::fromLatin1(kStructureOutputName)));
    const QString program = QDir(m_scannerFolder).absoluteFilePath(
        QString::fromLatin1(vst2 ? kVST2ScannerName : kVST3ScannerName));
    runScanner(program, pluginPath, textOutput, structureOutput, vst2, notSynthList);
}

void VSTiInfo::runScanner(const QString &program, const QByteArray &pluginPath, const QString &textOutputPath,
                          const QString &structureOutputPath, bool vst2, NotSynthList &notSynthList)
{
    const auto lookUpOrList = [&] {
        if (!addKnownInstrument(pluginPath, vst2))
            notSynthList.append(pluginPath);
    };

    // Outputs left from the previous plug-in would be read as this one's.
    const bool textOutputCleared = removeOutput(textOutputPath);
    const bool outputsCleared = removeOutput(structureOutputPath) && textOutputCleared;
    const ScannerProcess::Result run =
        outputsCleared ? ScannerProcess::run(program,
                                             {QFile::decodeName(pluginPath), textOutputPath, structureOutputPath},
                                             m_scannerTimeoutMs)
                       : ScannerProcess::Result();

    switch (run.outcome) {
    case ScannerProcess::Outcome::NotStarted:
        // No verdict on the plug-in: a missing scanner must not list every
        // plug-in as not an instrument.
        addKnownInstrument(pluginPath, vst2);
        break;
    case ScannerProcess::Outcome::TimedOut:
    case ScannerProcess::Outcome::Crashed:
        lookUpOrList();
        break;
    case ScannerProcess::Outcome::Exited:
        switch (run.exitCode) {
        case 0:
        case 2:
            readScannerOutputs(pluginPath, textOutputPath, structureOutputPath, vst2, run.exitCode == 2,
                               notSynthList);
            break;
        case 1:
            addKnownInstrument(pluginPath, vst2);
            break;
        case 3:
        case 8:
            notSynthList.append(pluginPath);
            break;
        case 4:
        case 5:
        case 6:
        case 7:
            lookUpOrList();
            break;
        default:
            break;
        }
        break;
    }

    removeOutput(textOutputPath);
    removeOutput(structureOutputPath);
}

void VSTiInfo::readScannerOutputs(const QByteArray &pluginPath, const QString &textOutputPath,
                                  const QString &structureOutputPath, bool vst2, bool withSideFiles,
                                  NotSynthList &notSynthList)
{
    const ScannerTextOutput::Result text = ScannerTextOutput::readFile(textOutputPath, pluginPath, vst2);
    if (text.status == ScannerTextOutput::Status::Missing) {
        if (!addKnownInstrument(pluginPath, vst2))
            notSynthList.append(pluginPath);
        return;
    }
    if (text.status == ScannerTextOutput::Status::CountNotNumber) {
        notSynthList.append(pluginPath);
        return;
    }

    // A structure output larger than any instrument needs is taken as none.
    QByteArray structure;
    QFile structureFile(structureOutputPath);
    if (platform::openRegularFile(structureFile) == platform::FileOpen::Opened)
        structure = XmlInputGuard::readAll(structureFile).value_or(QByteArray());

    // Parsing is the dear part, and a plug-in may list hundreds of
    // instruments with one output: it is read once, here on the scan's
    // thread, so that the end of the scan only applies it.
    const qsizetype structureIndex = m_structures.size();
    bool hasStructure = false;
    if (!structure.isEmpty()) {
        QDomDocument document;
        ParameterList parameters;
        if (ParameterStructure::parse(structure, document) && ParameterStructure::read(document, parameters)) {
            m_structures.append(std::move(parameters));
            hasStructure = true;
        }
    }
    const QFileInfo plugin(QFile::decodeName(pluginPath));
    for (const VSTiScanRecord &record : text.records) {
        const QString name = recordText(record.name);
        if (hasStructure)
            m_structureOutputOf.insert(name, structureIndex);
        if (!withSideFiles) {
            m_scanRecords.append(record);
            continue;
        }
        const QString sideFile = structureFileBeside(plugin, fromScannerText(record.name));
        if (!sideFile.isEmpty() && QFileInfo::exists(sideFile)) {
            m_scanRecords.append(record);
            m_sideFiles.insert(name, sideFile);
            m_sideFileNames.insert(name);
        } else {
            addKnownInstrument(pluginPath, vst2);
        }
    }

    if (text.status == ScannerTextOutput::Status::Malformed)
        notSynthList.append(pluginPath);
}

void VSTiInfo::readScannerResult(const QDomDocument &document, const QString &name, bool merge)
{
    ParameterList structure;
    if (ParameterStructure::read(document, structure))
        applyStructure(structure, name, merge);
}

void VSTiInfo::applyStructure(const ParameterList &structure, const QString &name, bool merge)
{
    ParameterStructure::apply(structure, m_tables.parameters[name], m_tables.parameterPaths[name], merge);
}
