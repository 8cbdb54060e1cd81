/*
 * Finds the installed host editions and keeps the tables of known instruments and their
 * parameters. The constructor registers the editions and then loads the presets; the folder
 * collectors and the database methods work for the edition in m_currentDAWName. Database and
 * preset files are read into the same m_tables, which the name and parameter queries then search.
 * Track controls such as volume have fixed ids that are answered without the tables.
 */
#include "vsti/VSTiInfo.h"

#include "platform/AppPathsRegistry.h"
#include "platform/CharacterCut.h"
#include "platform/KnownFolders.h"
#include "platform/WindowsExecutable.h"
#include "vsti/HostEditions.h"
#include "vsti/PluginFolders.h"
#include "vsti/VSTiDatabaseFile.h"
#include "vsti/VSTiPresetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString AudioTrack = QStringLiteral("Audio Track");
const QString MidiTrack = QStringLiteral("MIDI Track");

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// Both names contain a blank, so callers must ask this before shortening a name, or the pseudo
// tracks would no longer match.
bool isPseudoTrack(const QString &name)
{
    return name == AudioTrack || name == MidiTrack;
}

} // namespace

VSTiInfo::VSTiInfo(const QString &scannerFolder, const QString &presetFolder, const QString &userDataFolder,
                   std::shared_ptr<const platform::AppPathsRegistry> registry)
    : QObject(nullptr)
    , m_scannerFolder(scannerFolder)
    , m_presetFolder(presetFolder)
    , m_userDataFolder(userDataFolder)
    , m_registry(registry ? std::move(registry) : platform::AppPathsRegistry::fromEnvironment())
{
    // registerDAW reads m_registry, which the initializer list has already filled, from the
    // environment if the caller passed none.
    for (const HostEdition &edition : hostEditions())
        registerDAW(edition.settingsName, edition.displayName, edition.programName, edition.editionWord);
    loadPresets();
}

VSTiInfo::~VSTiInfo() = default;

// ---- Host editions ----

void VSTiInfo::registerDAW(const QString &settingsName, const QString &displayName, const QString &programName,
                           const QString &editionWord)
{
    const QString display = displayName.isEmpty() ? settingsName : displayName;
    const QString program = programName.isEmpty() ? settingsName : programName;

    const auto registered = m_registry->registeredPath(program);
    // An empty value would resolve against the working folder and pass the probes.
    if (!registered || registered->isEmpty())
        return;

    // The registered path may name the program or its folder; either will do.
    const QFileInfo registeredInfo(QFile::decodeName(*registered));
    const QString folder = registeredInfo.absolutePath() + QLatin1Char('/');
    // For a registered "/apps/Host 5.exe" the first two probes are that path and
    // "/apps/Host5.exe"; the other two try the settings name in the same folder, with and without
    // blanks. One Windows executable among them is enough.
    const QStringList probes = {
        registeredInfo.filePath(),
        folder + withoutBlanks(registeredInfo.fileName()),
        folder + settingsName + QLatin1String(".exe"),
        folder + withoutBlanks(settingsName) + QLatin1String(".exe"),
    };
    if (std::none_of(probes.begin(), probes.end(), platform::isWindowsExecutable))
        return;

    // An edition word "LE" gives "Vst2xPlugins LE.xml".
    const QString listFileName = editionWord.isEmpty()
                                     ? QStringLiteral("Vst2xPlugins.xml")
                                     : QLatin1String("Vst2xPlugins ") + editionWord + QLatin1String(".xml");
    // Only an edition that has been started once has written its list file.
    if (QFileInfo(dawSettingsFolder(settingsName) + QLatin1Char('/') + listFileName).isReadable())
        m_dawMap.insert(display, {settingsName, listFileName});
}

QString VSTiInfo::dawSettingsFolder(const QString &settingsName) const
{
    // The result is only a path and need not exist; registerDAW finds out by probing for the list
    // file in it.
    QString base = platform::KnownFolders::applicationData();
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1String("/Application Data");
    return base + QLatin1String("/Quellmark/") + settingsName + QLatin1String("_64");
}

QStringList VSTiInfo::dawNames() const
{
    return m_dawMap.keys();
}

// ---- Plug-in folders ----

void VSTiInfo::collectVST2Folders()
{
    // The list is rebuilt from nothing on each call, so folders of an edition chosen earlier do
    // not linger.
    m_vst2Folders.clear();
    if (m_currentDAWName.isEmpty())
        return;
    const auto entry = m_dawMap.constFind(m_currentDAWName);
    const QString settingsName = entry == m_dawMap.constEnd() ? QString() : entry->settingsName;

    const QString programFolder = PluginFolders::registeredProgramFolder(*m_registry, settingsName);
    if (!programFolder.isEmpty())
        m_vst2Folders.append(programFolder + QLatin1String("/VSTPlugIns"));

    if (entry == m_dawMap.constEnd() || entry->pluginListFileName.isEmpty())
        return;
    // The path comes from m_hostSettingsFolder, not from dawSettingsFolder, so that member must
    // already belong to the edition in m_currentDAWName.
    const QFileInfo listFile(m_hostSettingsFolder + QLatin1Char('/') + entry->pluginListFileName);
    if (listFile.isFile() && listFile.isReadable())
        readHostPluginList(listFile.absoluteFilePath());
}

void VSTiInfo::collectVST3Folders()
{
    m_vst3Folders.clear();
    if (m_currentDAWName.isEmpty())
        return;
    const QString settingsName = m_dawMap.value(m_currentDAWName).settingsName;
    const QString programFolder = PluginFolders::registeredProgramFolder(*m_registry, settingsName);
    if (!programFolder.isEmpty())
        m_vst3Folders.append(programFolder + QLatin1String("/vst3"));
    // Added even when the program folder is not registered, so a chosen edition has at least this
    // folder to search.
    m_vst3Folders.append(PluginFolders::commonVST3Folder());
}

void VSTiInfo::readHostPluginList(const QString &path)
{
    // The program's own folder may already be in m_vst2Folders; appendUnique keeps a listed folder
    // that equals it from being entered twice.
    for (const QString &folder : PluginFolders::hostListFolders(path))
        PluginFolders::appendUnique(m_vst2Folders, folder);
}

// ---- Database and preset files ----

void VSTiInfo::writeDatabase(const QString &file)
{
    VSTiDatabaseFile::write(file, m_currentDAWName, m_tables);
}

void VSTiInfo::readDatabase(const QString &file)
{
    // Names already in m_tables.files, such as the pseudo tracks, keep their entry; the database
    // only adds to them. m_vstiNames is not updated here.
    VSTiDatabaseFile::read(file, m_currentDAWName, m_tables);
}

void VSTiInfo::readPreset(const QString &file)
{
    VSTiPresetFile::read(file, m_tables);
}

void VSTiInfo::loadPresets()
{
    readPreset(QDir(m_presetFolder).filePath(VSTiPresetFile::fileName()));
    for (const QString &track : {AudioTrack, MidiTrack}) {
        // Parameters that the preset file gave the track are kept, and a repeated call does not
        // append the name again while the table holds it.
        if (m_tables.parameters.contains(track))
            continue;
        m_tables.parameters.insert(track, ParameterList());
        m_tables.files.insert(track, VSTiFileEntry());
        m_vstiNames.append(track);
    }
}

// ---- Names and parameters ----

QStringList VSTiInfo::vstiNames() const
{
    return m_vstiNames;
}

QString VSTiInfo::deviceVSTiName(const QString &name)
{
    if (isPseudoTrack(name))
        return name;
    // Blanks go before the cut, so they take up none of the 12 places: "Grand Piano Deluxe"
    // becomes "GrandPianoDe".
    return platform::leftWholeCharacters(withoutBlanks(name), 12);
}

QString VSTiInfo::findVSTiName(const QString &deviceName) const
{
    if (isPseudoTrack(deviceName))
        return deviceName;
    // Shortening cannot be undone, so each known name is shortened and compared. "Grand Piano
    // Deluxe" and "Grand Piano Dexter" both give "GrandPianoDe"; the one the table yields first is
    // returned.
    for (auto it = m_tables.parameters.constBegin(); it != m_tables.parameters.constEnd(); ++it) {
        if (deviceVSTiName(it.key()) == deviceName)
            return it.key();
    }
    return QString();
}

ParameterList VSTiInfo::parameters(const QString &name) const
{
    return m_tables.parameters.value(name);
}

namespace {

// All these ids fit into a qint32, so the casts in trackControlParameters and back in
// parameterPath keep their values.
constexpr quint32 VolumeId = 100001025;
constexpr quint32 PanId = 100004201;
constexpr quint32 NoAssignId = 0x0FFFFFFF;
constexpr quint32 QuickControlBase = 100000000;
constexpr quint32 QuickControlCount = 8;

ParameterPath quickControlPath(quint32 number)
{
    return {QStringLiteral("QuickCtrl"), QStringLiteral("QuickCtrl") + QString::number(number)};
}

} // namespace

// The ids and paths here must agree with those in parameterPath, which resolves the same ids one
// at a time; a control added to one belongs in the other too.
ParameterList VSTiInfo::trackControlParameters()
{
    ParameterList list = {
        {qint32(VolumeId), {QStringLiteral("Volume")}},
        {qint32(PanId), {QStringLiteral("Pan Left-Right")}},
        {qint32(NoAssignId), {QStringLiteral("No Assign")}},
    };
    for (quint32 n = 1; n <= QuickControlCount; ++n)
        list.append({qint32(QuickControlBase + n), quickControlPath(n)});
    return list;
}

ParameterPath VSTiInfo::parameterPath(const QString &name, qint32 id) const
{
    // A negative id becomes a value above all the fixed ids and so falls through to the
    // instrument's own table. The fixed ids are tested first and win over an instrument parameter
    // with the same number.
    const quint32 key = quint32(id);
    if (key == VolumeId)
        return {QStringLiteral("Volume")};
    if (key == PanId)
        return {QStringLiteral("Pan Left-Right")};
    if (key == NoAssignId)
        return {QStringLiteral("No Assign")};
    // The base itself is excluded: 100000003 gives quick control 3, while 100000000 and 100000009
    // go to the lookup.
    if (key > QuickControlBase && key <= QuickControlBase + QuickControlCount)
        return quickControlPath(key - QuickControlBase);
    return lookupParameterPath(name, id);
}

ParameterPath VSTiInfo::lookupParameterPath(const QString &name, qint32 id) const
{
    // An unknown instrument and an unknown id both end in an empty path, so callers cannot tell
    // them apart by the result.
    const auto entry = m_tables.parameterPaths.constFind(name);
    if (entry == m_tables.parameterPaths.constEnd())
        return ParameterPath();
    return entry->value(id);
}

void VSTiInfo::resetForFullScan()
{
    // The database holds the entries of all editions, so the other editions lose theirs as well.
    // The tables in memory stay as they are.
    QFile::remove(userDataFile(VSTiDatabaseFile::fileName()));
    QFile::remove(userDataFile(QStringLiteral("NotSynthList.txt")));
}

void VSTiInfo::resetForUpdate()
{
    // The database file stays, so its entries for unchanged plug-in files can still be read back.
    QFile::remove(userDataFile(QStringLiteral("NotSynthList.txt")));
}

QString VSTiInfo::userDataFile(const QString &fileName) const
{
    return QDir(m_userDataFolder).filePath(fileName);
}
