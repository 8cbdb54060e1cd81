/*
 * Checks how installed host editions are recognised and which plug-in folders follow from them. An
 * edition is offered when a registry entry leads to its program and its settings folder holds the
 * matching list file. Choosing one with startAnalysis then fills the VST2 and VST3 folder lists
 * from the program folder, the list file and the common folder. A fake registry and temporary
 * trees replace the real ones, but environment variables are changed for the whole process, so
 * tests that set them save the old value first.
 */
#include "vsti/HostEditions.h"
#include "vsti/PluginFolders.h"
#include "vsti/VSTiInfo.h"

#include "tests/support/FakeAppPathsRegistry.h"
#include "tests/support/HostileXml.h"
#include "tests/support/Watchdog.h"
#include "tests/vsti/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Points the user's application-data folder at a temporary tree for one test.
class HostEditionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_appData.isValid());
        // Read before it is overwritten: the environment outlives the test, and later tests would
        // otherwise look into a temporary folder that is gone.
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_appData.path()));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_savedDataHome); }

    // Writes a host's plug-in list file into an edition's settings folder.
    void writeListFile(const QString &settingsName, const QString &fileName, const QByteArray &content = "<x/>")
    {
        m_appData.file("Quellmark/" + settingsName + "_64/" + fileName, content);
    }

    TempTree m_appData;
    // Kept apart from the settings tree so that a test can supply a program without a list file,
    // or the reverse.
    TempTree m_programs;
    QByteArray m_savedDataHome;
};

std::shared_ptr<FakeAppPathsRegistry> emptyRegistry()
{
    return std::make_shared<FakeAppPathsRegistry>();
}

} // namespace

TEST(HostEditionTable, HasTheKnownEditionsInOrder)
{
    const QList<HostEdition> editions = hostEditions();
    // Has to stop the test on a mismatch, since the fixed positions up to 25 are read below.
    ASSERT_EQ(editions.size(), 26);
    // This edition shares its settings and program name with "Veltra 9"; the edition word tells
    // them apart, as it is part of the list file's name.
    const HostEdition &crest = editions.at(2);
    EXPECT_EQ(crest.settingsName, "Veltra 9");
    EXPECT_EQ(crest.displayName, "Veltra Crest 9");
    EXPECT_EQ(crest.programName, "Veltra 9");
    EXPECT_EQ(crest.editionWord, "Veltra Crest");
    const HostEdition &xr6 = editions.at(19);
    EXPECT_EQ(xr6.settingsName, "Veltra NL XR Basis 6");
    EXPECT_EQ(xr6.displayName, "Veltra XR 6");
    EXPECT_EQ(editions.at(20).settingsName, "Ostrik 5.5");
    EXPECT_EQ(editions.at(20).programName, "Ostrik 5");
    EXPECT_EQ(editions.at(25).settingsName, "Veltra XR 5");
    EXPECT_TRUE(editions.at(25).displayName.isEmpty());
}

TEST_F(HostEditionsTest, OffersEditionsWhoseProgramAndListFileExist)
{
    auto registry = std::make_shared<FakeAppPathsRegistry>();
    // Found through its folder, with the list files of two editions sharing it.
    registry->addPath("Veltra 9.exe", m_programs.folder("Veltra 9") + "/");
    writeListFile("Veltra 9", "Vst2xPlugins Veltra.xml");
    writeListFile("Veltra 9", "Vst2xPlugins Veltra Crest.xml");
    // Registered under its program name, probed as the settings name beside a missing file.
    registry->addPath("Ostrik 5.exe", m_programs.path("O55/missing.exe"));
    // The registered file doesn't exist, so its folder is searched for the settings name. Here
    // that is "Ostrik 5.5" with the blank left out, while the registry key carries the program
    // name "Ostrik 5".
    m_programs.file("O55/Ostrik5.5.exe");
    writeListFile("Ostrik 5.5", "Vst2xPlugins Ostrik.xml");
    // Key only without blanks; only the XR edition has been started.
    registry->addPath("VeltraNLXRBasis7.exe", m_programs.path("B7/gone/Veltra NL XR Basis 7.exe"));
    m_programs.file("B7/gone/VeltraNLXRBasis7.exe");
    // The edition word "Veltra XR" in the file name selects the edition shown as "Veltra XR 7",
    // though the settings folder has a longer name.
    writeListFile("Veltra NL XR Basis 7", "Vst2xPlugins Veltra XR.xml");
    // A version-5 edition has a list file without edition word.
    registry->addPath("Veltra 5.exe", m_programs.folder("V5"));
    writeListFile("Veltra 5", "Vst2xPlugins.xml");
    // Left out: never started, expandable value, program gone.
    registry->addPath("Veltra 8.exe", m_programs.folder("V8"));
    // The folder exists and a list file is written next, so the value type alone keeps this
    // edition out.
    registry->addPath("Ostrik 8.exe", m_programs.folder("O8"), platform::RegistryValueType::ExpandString);
    writeListFile("Ostrik 8", "Vst2xPlugins Ostrik.xml");
    registry->addPath("Veltra 6.exe", m_programs.path("V6/nothing.exe"));
    writeListFile("Veltra 6", "Vst2xPlugins Veltra.xml");
    // The key is present but its value is empty, which counts as no program even though the list
    // file is there.
    registry->addPath("Veltra 7.exe", QString());
    writeListFile("Veltra 7", "Vst2xPlugins Veltra.xml");

    VSTiInfo info(QString(), m_programs.path(), m_programs.path(), registry);
    // The names come back sorted by display name, not in table order: "Ostrik 5.5" is at position
    // 20 of the table and still comes first. "Veltra 9" and "Veltra Crest 9" both appear because
    // each has its own list file in the shared folder.
    EXPECT_EQ(info.dawNames(),
              (QStringList{"Ostrik 5.5", "Veltra 5", "Veltra 9", "Veltra Crest 9", "Veltra XR 7"}));
    EXPECT_EQ(info.dawSettingsFolder("Veltra 9"), m_appData.path() + "/Quellmark/Veltra 9_64");
}

TEST_F(HostEditionsTest, NothingRegisteredOffersNothing)
{
    // A list file alone isn't enough, as settings can remain after the program has been removed.
    writeListFile("Veltra 9", "Vst2xPlugins Veltra.xml");
    VSTiInfo info(QString(), m_programs.path(), m_programs.path(), emptyRegistry());
    EXPECT_TRUE(info.dawNames().isEmpty());
}

TEST(PluginFolders, ReadsTheVst2FoldersOfTheHostList)
{
    TempTree tree;
    // The entries differ from a good one in one respect each: a repeated Name, a Path without
    // closing slash, no Name, another class, and a repeat of the first folder. The second item has
    // a complete entry but lacks the Group string.
    const QString list = tree.file("list.xml", R"(<?xml version="1.0"?>
<Vst2xPlugins>
  <list name="Entries" type="list">
    <item>
      <string name="Group" value="Vst2xPlugManager"/>
      <member name="Values">
        <member name="PathList">
          <list name="paths" type="obj">
            <obj class="FNPath">
              <string name="Path" value="/first/"/><string name="Name" value="wrong"/><string name="Name" value="VST"/>
            </obj>
            <obj class="FNPath"><string name="Path" value="/plain"/><string name="Name" value="VST"/></obj>
            <obj class="FNPath"><string name="Path" value="/no-name/"/></obj>
            <obj class="Other"><string name="Path" value="/other/"/><string name="Name" value="VST"/></obj>
            <obj class="FNPath"><string name="Path" value="/first/"/><string name="Name" value="VST"/></obj>
          </list>
        </member>
      </member>
    </item>
    <item>
      <member name="Values"><member name="PathList"><list name="paths" type="obj">
        <obj class="FNPath"><string name="Path" value="/unmarked/"/><string name="Name" value="VST"/></obj>
      </list></member></member>
    </item>
  </list>
</Vst2xPlugins>)");
    // Path and Name are joined as they stand, so "/plain" and "VST" become "/plainVST". The later
    // of two Name values wins, and the repeated folder is kept, because duplicates are dealt with
    // elsewhere by appendUnique.
    EXPECT_EQ(PluginFolders::hostListFolders(list), (QStringList{"/first/VST", "/plainVST", "/first/VST"}));

    const QString foreign = tree.file("foreign.xml", "<Other><list name=\"Entries\" type=\"list\"/></Other>");
    const QString broken = tree.file("broken.xml", "<Vst2xPlugins><list");
    // Crafted lists: a valid entry buried under a million levels, behind an
    // expanding entity, or past the size any host writes, yields nothing.
    const QByteArray entry = R"(<list name="Entries" type="list"><item><string name="Group" value="Vst2xPlugManager"/>)"
        R"(<member name="Values"><member name="PathList"><list name="paths" type="obj"><obj class="FNPath">)"
        R"(<string name="Path" value="/x/"/><string name="Name" value="VST"/></obj></list></member></member></item></list>)";
    // The valid entry comes before the nesting, so an empty result means the file is refused as a
    // whole and not read up to the point of trouble. The next two files are built the same way.
    const QString deep = tree.file("deep.xml", "<Vst2xPlugins>" + entry + QByteArray("<a>").repeated(1000000)
                                                   + QByteArray("</a>").repeated(1000000) + "</Vst2xPlugins>");
    // Small on disk but large once expanded: 100000 references to 4000 characters each make 400
    // million characters.
    const QString entity = tree.file("entity.xml", "<!DOCTYPE Vst2xPlugins [<!ENTITY e \"" + QByteArray(4000, 'x')
                                                       + "\">]><Vst2xPlugins>" + entry
                                                       + QByteArray("<s v=\"&e;\"/>").repeated(100000) + "</Vst2xPlugins>");
    // The padding is a 17 MiB comment, so the XML is well-formed and size is the reason for
    // refusing it.
    const QString huge = tree.file("huge.xml", "<Vst2xPlugins>" + entry + "<!--" + QByteArray(17 << 20, ' ')
                                                   + "--></Vst2xPlugins>");
    for (const QString &path : {foreign, broken, tree.path("missing.xml"), deep, entity, huge})
        EXPECT_TRUE(PluginFolders::hostListFolders(path).isEmpty()) << path.toStdString();
    for (const HostileXml &c : hostile::documents({}, "Vst2xPlugins", entry))
        EXPECT_TRUE(PluginFolders::hostListFolders(tree.file("hostile.xml", c.content)).isEmpty()) << c.what;
    {
        // A FIFO is a bad file, never waited on.
        const Watchdog watchdog("reading a FIFO as the host's plug-in list");
        const QString fifo = tree.path("fifo.xml");
        // Must succeed before going on: without the FIFO the path would be missing, which also
        // gives an empty list, and the check would pass without testing anything. Opening a FIFO
        // for reading normally blocks until a writer appears, hence the watchdog around this
        // block.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        EXPECT_TRUE(PluginFolders::hostListFolders(fifo).isEmpty());
    }
    // The entry itself is read, also in UTF-16.
    EXPECT_EQ(PluginFolders::hostListFolders(tree.file("utf16.xml", hostile::utf16("<Vst2xPlugins>" + entry + "</Vst2xPlugins>",
                                                                                   QStringConverter::Utf16LE, true))),
              QStringList{"/x/VST"});

    QStringList folders{tree.path() + "/VSTPlugIns"};
    // Differs from the first entry by its closing slash alone and counts as the same folder; the
    // spelling already in the list stays.
    PluginFolders::appendUnique(folders, tree.path() + "/VSTPlugIns/");
    PluginFolders::appendUnique(folders, tree.path() + "/other");
    EXPECT_EQ(folders, (QStringList{tree.path() + "/VSTPlugIns", tree.path() + "/other"}));
}

TEST(PluginFolders, FindsTheRegisteredProgramFolderBySettingsName)
{
    FakeAppPathsRegistry registry;
    // The values come in both forms, a folder with a closing slash and the path of a program file;
    // either way the result is the folder without the slash.
    registry.addPath("Veltra 9.exe", "/opt/Veltra 9/")
        .addPath("Ostrik5.5.exe", "/opt/O55/Ostrik 5.5.exe")
        .addPath("Ostrik 5.exe", "/opt/O5/");
    EXPECT_EQ(PluginFolders::registeredProgramFolder(registry, "Veltra 9"), "/opt/Veltra 9");
    // Matches the key without blanks, "Ostrik5.5.exe". The entry for "Ostrik 5.exe" would give
    // /opt/O5, so this also shows that the program name is not used here.
    EXPECT_EQ(PluginFolders::registeredProgramFolder(registry, "Ostrik 5.5"), "/opt/O55");
    EXPECT_TRUE(PluginFolders::registeredProgramFolder(registry, "Veltra 8").isEmpty());
    registry.addPath("Veltra 7.exe", QString());
    EXPECT_TRUE(PluginFolders::registeredProgramFolder(registry, "Veltra 7").isEmpty());

    const QByteArray saved = qgetenv("COMMONPROGRAMFILES");
    qputenv("COMMONPROGRAMFILES", "/opt/common");
    EXPECT_EQ(PluginFolders::commonVST3Folder(), "/opt/common/vst3");
    qunsetenv("COMMONPROGRAMFILES");
    EXPECT_EQ(PluginFolders::commonVST3Folder(), "/vst3");
    // A null value means the variable was not set before, and the qunsetenv above has already
    // brought that state back.
    if (!saved.isNull())
        qputenv("COMMONPROGRAMFILES", saved);
}

TEST_F(HostEditionsTest, PluginFoldersComeBesideTheProgramThenFromTheListThenCommon)
{
    const QString program = m_programs.folder("Veltra 9");
    const QString o55 = m_programs.folder("O55");
    auto registry = std::make_shared<FakeAppPathsRegistry>();
    registry->addPath("Veltra 9.exe", program + "/");
    registry->addPath("Ostrik 5.exe", o55 + "/"); // the program name of Ostrik 5.5, not its settings name
    const QByteArray list = R"(<Vst2xPlugins><list name="Entries" type="list"><item>
        <string name="Group" value="Vst2xPlugManager"/>
        <member name="Values"><member name="PathList"><list name="paths" type="obj">
          <obj class="FNPath"><string name="Path" value=")" + QFile::encodeName(program) + R"(/"/><string name="Name" value="VSTPlugIns"/></obj>
          <obj class="FNPath"><string name="Path" value="/shared/"/><string name="Name" value="VST"/></obj>
        </list></member></member></item></list></Vst2xPlugins>)";
    // Written for the Crest edition alone, so "Veltra 9" isn't offered although both share the
    // program and the settings folder.
    writeListFile("Veltra 9", "Vst2xPlugins Veltra Crest.xml", list);
    writeListFile("Ostrik 5.5", "Vst2xPlugins Ostrik.xml", list);

    const QByteArray savedCommon = qgetenv("COMMONPROGRAMFILES");
    qputenv("COMMONPROGRAMFILES", "/opt/common");
    VSTiInfo info(QString(), m_programs.path(), m_programs.path(), registry);
    ASSERT_EQ(info.dawNames(), (QStringList{"Ostrik 5.5", "Veltra Crest 9"}));

    info.startAnalysis("Veltra Crest 9");
    // The list file names the program's own VSTPlugIns folder again, but it appears once, in first
    // place. The folders themselves are never created here, so they are reported without having to
    // exist.
    EXPECT_EQ(info.vst2Folders(), (QStringList{program + "/VSTPlugIns", "/shared/VST"}));
    EXPECT_EQ(info.vst3Folders(), (QStringList{program + "/vst3", "/opt/common/vst3"}));

    info.startAnalysis("Ostrik 5.5");
    EXPECT_EQ(info.vst2Folders(), (QStringList{program + "/VSTPlugIns", "/shared/VST"}));
    // The edition is offered through its program name, but the program folder is looked up by
    // settings name, and no key matches "Ostrik 5.5". So there is no vst3 folder beside the
    // program, and the VST2 folders above come from the list file alone.
    EXPECT_EQ(info.vst3Folders(), QStringList{"/opt/common/vst3"});

    // An empty name selects no edition and empties both lists, even the common VST3 folder, so
    // nothing is left from the previous analysis.
    info.startAnalysis(QString());
    EXPECT_TRUE(info.vst2Folders().isEmpty());
    EXPECT_TRUE(info.vst3Folders().isEmpty());
    qputenv("COMMONPROGRAMFILES", savedCommon);
}
