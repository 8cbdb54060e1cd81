/*
 * Checks how the instrument database and the preset file are written and read, including damaged
 * input, failing disk operations and special files. The tests fill VSTiTables through
 * addInstrument, save them under a host edition's name and compare what readBack returns, or
 * inspect the XML and the raw bytes directly. Reading checks an entry against its plug-in file on
 * disk, so the fixture creates real plug-in files before a test saves anything. Failures are
 * injected by passing a FailingFileOperations object to the write.
 */
#include "vsti/InstrumentXmlReader.h"
#include "vsti/ParameterGroupXml.h"
#include "vsti/VSTiDatabaseFile.h"
#include "vsti/VSTiPresetFile.h"

#include "tests/support/FailingFileOperations.h"
#include "tests/support/FileAttributes.h"
#include "tests/support/HostileXml.h"
#include "tests/support/OtherUser.h"
#include "tests/support/Watchdog.h"
#include "tests/vsti/TempTree.h"

#include <QBuffer>
#include <QDomDocument>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Fills the three tables for one instrument from a single parameter list, so a test can compare
// them with what a read produces. With a repeated id the list keeps both parameters, while the
// path table keeps the later path.
void addInstrument(VSTiTables &tables, const QString &name, const QString &pluginFile, int version,
                   const ParameterList &parameters)
{
    tables.files.insert(name, {QFileInfo(pluginFile), version});
    tables.parameters.insert(name, parameters);
    QHash<qint32, ParameterPath> paths;
    for (const VSTiParameter &parameter : parameters)
        paths.insert(parameter.id, parameter.path);
    // An instrument without parameters gets no path entry at all, not an empty one; the round-trip
    // test compares the whole table and relies on this difference.
    if (!paths.isEmpty())
        tables.parameterPaths.insert(name, paths);
}

// The hostile documents the instrument files' stream reader refuses. It
// keeps no tree, so many small elements cost it only their reading, as a
// large database does: it has no cap on their number.
QList<HostileXml> instrumentFileHostiles(const QByteArray &documentType, const QByteArray &root,
                                         const QByteArray &inside)
{
    QList<HostileXml> refused;
    for (const HostileXml &document : hostile::documents(documentType, root, inside)) {
        // The document is picked out by the start of its description, so changing that wording in
        // the shared list would put it back among the documents expected to be refused.
        if (!QByteArray(document.what).startsWith("16 MB of small elements"))
            refused.append(document);
    }
    return refused;
}

// Starts from empty tables and ignores how the read went, so a refused file shows up as empty
// tables.
VSTiTables readBack(const QString &file, const QString &dawName)
{
    VSTiTables tables;
    VSTiDatabaseFile::read(file, dawName, tables);
    return tables;
}

// Uses Qt's DOM parser as a second opinion that does not depend on the reader under test. A file
// that cannot be opened gives a null document, whose element lookups find nothing.
QDomDocument parse(const QString &file)
{
    QFile in(file);
    QDomDocument document;
    if (in.open(QIODevice::ReadOnly))
        document.setContent(&in);
    return document;
}

// Returns the editions in file order, so a comparison also shows whether a rewrite moved one.
QStringList dawNamesIn(const QString &file)
{
    QStringList names;
    const QDomElement list = parse(file).documentElement();
    for (QDomElement daw = list.firstChildElement("daw"); !daw.isNull(); daw = daw.nextSiblingElement("daw"))
        names.append(daw.attribute("name"));
    return names;
}

class DatabaseFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tree.isValid());
        m_database = m_tree.path("VSTiDatabase.xml");
        // Both plug-in files hold five bytes, which is the size="5" that the tests expect or write
        // by hand below.
        m_synth = m_tree.file("plugins/Synth.dll", "synth");
        m_trio = m_tree.file("plugins/Trio.vst3", "trio!");
    }

    TempTree m_tree;
    QString m_database;
    QString m_synth;
    QString m_trio;
};

} // namespace

TEST_F(DatabaseFileTest, RoundTripKeepsEveryEditionAndReplacesOnlyTheCurrentOne)
{
    // The ids are out of order and two are negative: 0xF0000000 becomes -268435456 as a qint32.
    // Comparing the lists afterwards therefore checks the order and the sign as well as the paths.
    const ParameterList synthParameters = {
        {7, {"Filter", "Env", "Attack"}},
        {3, {"Filter", "Cutoff"}},
        {-2, {"Volume"}},
        {qint32(0xF0000000u), {"Mod", "Depth"}},
    };
    VSTiTables veltra;
    addInstrument(veltra, "Synth", m_synth, VST2, synthParameters);
    addInstrument(veltra, "Lattice", m_trio, VST3, {});
    addInstrument(veltra, "Morrow", m_trio, VST3, {{1, {"Level"}}});
    // Instruments of one plug-in file whose parameters match only in part.
    addInstrument(veltra, "Morrow Two", m_trio, VST3, {{1, {"Level"}}, {2, {"Tone"}}});
    // The same ids as in Morrow Two with other paths: "Lev" is only the start of "Level", and
    // "Tone" sits in a group. Sharing or matching by id or by prefix would mix the instruments up.
    addInstrument(veltra, "Morrow Three", m_trio, VST3, {{1, {"Lev"}}, {2, {"Group", "Tone"}}});
    VSTiTables ostrik;
    addInstrument(ostrik, "Synth", m_synth, VST2, {{9, {"Only"}}});

    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Veltra 9", veltra));
    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Ostrik 8", ostrik));
    EXPECT_EQ(dawNamesIn(m_database), (QStringList{"Veltra 9", "Ostrik 8"}));

    const VSTiTables readVeltra = readBack(m_database, "Veltra 9");
    EXPECT_EQ(readVeltra.parameters, veltra.parameters);
    EXPECT_EQ(readVeltra.parameterPaths, veltra.parameterPaths);
    EXPECT_FALSE(readVeltra.parameterPaths.contains("Lattice")); // so a preset may still fill it
    ASSERT_EQ(readVeltra.files.keys().size(), 5);
    EXPECT_EQ(readVeltra.files.value("Morrow").version, VST3);
    EXPECT_EQ(readVeltra.files.value("Synth").file.absoluteFilePath(), QFileInfo(m_synth).absoluteFilePath());
    EXPECT_EQ(readBack(m_database, "Ostrik 8").parameters.value("Synth"), ostrik.parameters.value("Synth"));
    // An edition that was never saved reads as empty, with no fallback to another edition of the
    // same host.
    EXPECT_TRUE(readBack(m_database, "Veltra 8").files.isEmpty());

    // Rewriting the first edition keeps its place and the other edition's element.
    VSTiTables rescanned;
    addInstrument(rescanned, "Solo", m_synth, VST2, {{5, {"Pitch"}}});
    // The new tables hold only Solo, so the five earlier instruments must disappear: a write
    // replaces its edition as a whole and does not merge into it.
    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Veltra 9", rescanned));
    EXPECT_EQ(dawNamesIn(m_database), (QStringList{"Veltra 9", "Ostrik 8"}));
    EXPECT_EQ(readBack(m_database, "Veltra 9").files.keys(), QStringList{"Solo"});
    EXPECT_EQ(readBack(m_database, "Ostrik 8").parameters, ostrik.parameters);
}

TEST_F(DatabaseFileTest, WritesNestedGroupsOncePerNameInTheFileLayout)
{
    VSTiTables tables;
    // Two of the paths start with A, so group A must appear once, holding group B with p as well
    // as the parameter q, while r lies directly in the vsti element.
    addInstrument(tables, "Synth", m_synth, VST2, {{1, {"A", "B", "p"}}, {2, {"A", "q"}}, {3, {"r"}}});
    // A pseudo track has no plug-in file behind it, and the check below expects it to be left out
    // of the database.
    addInstrument(tables, "Audio Track", QString(), PseudoTrack, {});
    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Veltra 9", tables));

    QFile file(m_database);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Pins the exact start of the file: no XML declaration, the document type on a line of its own
    // and four spaces of indentation per level.
    EXPECT_TRUE(text.startsWith("<!DOCTYPE VSTiDatabase>\n<dawlist>\n    <daw name=\"Veltra 9\">\n        <vsti"))
        << text.constData();
    EXPECT_FALSE(text.contains("Audio Track"));

    const QDomElement vsti = parse(m_database).documentElement().firstChildElement("daw").firstChildElement("vsti");
    EXPECT_EQ(vsti.attribute("version"), "2");
    EXPECT_EQ(vsti.attribute("size"), "5");
    EXPECT_EQ(vsti.attribute("path"), QDir::toNativeSeparators(QFileInfo(m_synth).absoluteFilePath()));
    // The time is stored to the second, so anything finer in the file's own time is lost on
    // purpose of comparison as text.
    EXPECT_EQ(vsti.attribute("time"), QFileInfo(m_synth).lastModified().toString("yyyy-MM-ddTHH:mm:ss"));
    const QDomElement groupA = vsti.firstChildElement("group");
    EXPECT_EQ(groupA.attribute("name"), "A");
    // No second group follows, so q was added to the existing A instead of opening another one.
    EXPECT_TRUE(groupA.nextSiblingElement("group").isNull());
    EXPECT_EQ(groupA.firstChildElement("group").attribute("name"), "B");
    EXPECT_EQ(groupA.firstChildElement("group").firstChildElement("parameter").attribute("name"), "p");
    EXPECT_EQ(groupA.firstChildElement("parameter").attribute("name"), "q");
    // firstChildElement looks at direct children only, so this finds r and not the p or q nested
    // in the groups.
    EXPECT_EQ(vsti.firstChildElement("parameter").attribute("id"), "3");
}

TEST_F(DatabaseFileTest, DropsEntriesWhosePluginChangedOrThatAreIncomplete)
{
    const QString touched = m_tree.file("plugins/Touched.dll", "t");
    const QString grown = m_tree.file("plugins/Grown.dll", "g");
    const QString gone = m_tree.file("plugins/Gone.dll", "x");
    VSTiTables tables;
    addInstrument(tables, "Synth", m_synth, VST2, {{1, {"Cutoff"}}});
    addInstrument(tables, "Touched", touched, VST2, {});
    addInstrument(tables, "Grown", grown, VST2, {});
    addInstrument(tables, "Gone", gone, VST2, {});
    // The plug-in files are changed only after this save, so the database holds their earlier
    // sizes and times.
    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Veltra 9", tables));

    QFile touchedFile(touched);
    ASSERT_TRUE(touchedFile.open(QIODevice::ReadWrite));
    // Only the time differs here; the size stays one byte. Qt sets file times through an open
    // file, hence the open just before.
    ASSERT_TRUE(touchedFile.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    touchedFile.close();
    QFile grownFile(grown);
    ASSERT_TRUE(grownFile.open(QIODevice::Append));
    // Grows the file from one byte to five. This may happen within the second already stored, so
    // the size is what reliably gives the change away.
    grownFile.write("more");
    grownFile.close();
    QFile::remove(gone);

    EXPECT_EQ(readBack(m_database, "Veltra 9").files.keys(), QStringList{"Synth"});

    // Hand-made entries: wrong version, missing size, and a repeated name.
    const QString time = VSTiDatabaseFile::timeText(QFileInfo(m_synth).lastModified());
    const QString path = QDir::toNativeSeparators(m_synth);
    // %1 is the name, %2 the remaining attributes and %3 the content. Path and time match the real
    // plug-in, so an entry is dropped only for what its own line gets wrong.
    const QString entry = "<vsti name=\"%1\" path=\"" + path + "\" time=\"" + time + "\" %2>%3</vsti>\n";
    QFile handMade(m_database);
    ASSERT_TRUE(handMade.open(QIODevice::WriteOnly));
    handMade.write(("<!DOCTYPE VSTiDatabase>\n<dawlist><daw name=\"Veltra 9\">\n"
                    + entry.arg("V1", "size=\"5\" version=\"1\"", "")
                    + entry.arg("NoSize", "version=\"2\"", "")
                    + entry.arg("Twice", "size=\"5\" version=\"2\"", "<parameter id=\"1\" name=\"first\"/>")
                    + entry.arg("Twice", "size=\"5\" version=\"3\"", "<parameter id=\"2\" name=\"second\"/>")
                    + entry.arg("Ids", "size=\"5\" version=\"2\"",
                                "<parameter id=\"4\" name=\"a\"/><parameter id=\"4\" name=\"b\"/>"
                                "<parameter id=\"\" name=\"c\"/><parameter id=\"5\"/>"
                                "<group><parameter id=\"6\" name=\"d\"/></group><other id=\"7\" name=\"e\"/>")
                    + "</daw></dawlist>\n")
                       .toUtf8());
    handMade.close();
    const VSTiTables read = readBack(m_database, "Veltra 9");
    // V1 falls out for its version and NoSize for its missing size. Both Twice entries are valid
    // on their own, and the first one wins with its version and its parameters.
    EXPECT_EQ(QSet<QString>(read.files.keyBegin(), read.files.keyEnd()), (QSet<QString>{"Twice", "Ids"}));
    EXPECT_EQ(read.parameters.value("Twice"), (ParameterList{{1, {"first"}}}));
    EXPECT_EQ(read.files.value("Twice").version, VST2);
    // Of the parameters in Ids only the first survives: the others repeat id 4, have an empty id,
    // lack a name, sit in a group without a name or are not parameter elements.
    EXPECT_EQ(read.parameters.value("Ids"), (ParameterList{{4, {"a"}}}));
}

TEST_F(DatabaseFileTest, ForeignOrBrokenFilesAreReplacedAndReadAsEmpty)
{
    VSTiTables tables;
    addInstrument(tables, "Synth", m_synth, VST2, {{1, {"Cutoff"}}});
    // Where an edition is named in these files it must not be rescued: after the write below, only
    // the edition just saved may be present, so Ostrik 8 has to be gone.
    const QByteArray foreignFiles[] = {
        "<dawlist><daw name=\"Veltra 9\"></daw>",                   // broken
        "<!DOCTYPE Other>\n<dawlist><daw name=\"Ostrik 8\"/></dawlist>", // other document type
        "<!DOCTYPE VSTiDatabase>\n<list><daw name=\"Ostrik 8\"/></list>", // other document element
        // damaged: nested far deeper than any database is written
        "<!DOCTYPE VSTiDatabase>\n<dawlist><daw name=\"Ostrik 8\">" + QByteArray("<group name=\"g\">").repeated(10000)
            + QByteArray("</group>").repeated(10000) + "</daw></dawlist>",
        // damaged at the very end, after a complete edition
        "<!DOCTYPE VSTiDatabase>\n<dawlist><daw name=\"Ostrik 8\"/></dawlist><dawlist>",
        // entities: no database declares them, and expanding them would blow a few bytes up to gigabytes
        "<!DOCTYPE VSTiDatabase [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n"
        "<dawlist><daw name=\"Ostrik 8\"><vsti name=\"&d;&d;&d;&d;&d;&d;&d;&d;\"/></daw></dawlist>",
        "<!DOCTYPE VSTiDatabase [<!ENTITY % p \"x\">]>\n<dawlist><daw name=\"Ostrik 8\"/></dawlist>",
        // crowded: the parser would compare each of these attributes with every other
        "<!DOCTYPE VSTiDatabase>\n<dawlist><daw name=\"Ostrik 8\"><vsti "
            + [] {
                  QByteArray attributes;
                  // Produces a0='>' a1='>' and so on. A > inside quotes does not end a tag, so all
                  // 100000 attributes belong to one element.
                  for (int i = 0; i < 100000; ++i)
                      attributes += "a" + QByteArray::number(i) + "='>' ";
                  return attributes;
              }()
            + "/></daw></dawlist>",
    };
    QList<HostileXml> all;
    for (const QByteArray &content : foreignFiles)
        all.append({"a foreign or broken file", content});
    // The entry placed inside is valid for the real plug-in, with matching path, time and size. If
    // one of these documents were accepted, Synth would appear and the check for empty tables
    // would fail.
    all.append(instrumentFileHostiles("VSTiDatabase", "dawlist",
                                      "<daw name=\"Veltra 9\"><vsti name=\"Synth\" path=\""
                                          + QDir::toNativeSeparators(m_synth).toUtf8() + "\" time=\""
                                          + VSTiDatabaseFile::timeText(QFileInfo(m_synth).lastModified()).toUtf8()
                                          + "\" size=\"5\" version=\"2\"/></daw>"));
    for (const HostileXml &c : std::as_const(all)) {
        m_tree.file("VSTiDatabase.xml", c.content);
        EXPECT_TRUE(readBack(m_database, "Veltra 9").files.isEmpty()) << c.what;
        ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Veltra 9", tables));
        EXPECT_EQ(dawNamesIn(m_database), QStringList{"Veltra 9"}) << c.what;
        // Reading back shows that the replacement is a working database and not only one with the
        // right edition name.
        EXPECT_EQ(readBack(m_database, "Veltra 9").files.keys(), QStringList{"Synth"});
    }
    // A missing folder is not created; the save fails.
    EXPECT_FALSE(VSTiDatabaseFile::write(m_tree.path("missing/VSTiDatabase.xml"), "Veltra 9", tables));

    // A path that cannot be opened as a file reads as empty and is left alone.
    const QString folder = m_tree.folder("folder.xml");
    EXPECT_TRUE(readBack(folder, "Veltra 9").files.isEmpty());
    EXPECT_FALSE(VSTiDatabaseFile::write(folder, "Veltra 9", tables));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(DatabaseFileTest, NamesXmlCannotHoldNeverSpoilTheFile)
{
    VSTiTables tables;
    // XML 1.0 does not allow these control characters, and they are expected to be dropped, so the
    // name comes back as BadName. A hex escape takes in every hex digit after it, so the next
    // character here must not be one.
    addInstrument(tables, QString("Bad\x01Name"), m_synth, VST2, {{1, {QString("Gr\x02oup"), QString("Cut\x1boff")}}});
    addInstrument(tables, "Good", m_trio, VST3, {{1, {"Level"}}});
    // The edition's name is cleaned in the same way, which is why the read below finds it as
    // "Veltra 9".
    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, QString("Veltra\x07 9"), tables));
    const VSTiTables read = readBack(m_database, "Veltra 9");
    EXPECT_EQ(read.parameters.value("Good"), (ParameterList{{1, {"Level"}}}));
    EXPECT_EQ(read.parameters.value("BadName"), (ParameterList{{1, {"Group", "Cutoff"}}}));
}

TEST(ParameterGroupXml, NestingIsBounded)
{
    QString xml;
    // Each level opens a group and puts one parameter in it, with the level as its id: level 0
    // gives g0 holding p0. The groups are closed together afterwards, so they nest 100 deep.
    for (int level = 0; level < 100; ++level)
        xml += QString("<group name=\"g%1\"><parameter id=\"%1\" name=\"p%1\"/>").arg(level);
    for (int level = 0; level < 100; ++level)
        xml += "</group>";
    QByteArray content = ("<!DOCTYPE VSTiPreset><vstilist><vsti>" + xml + "</vsti></vstilist>").toUtf8();
    QBuffer buffer(&content);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    InstrumentXmlReader reader(&buffer);
    ASSERT_TRUE(reader.readDocumentElement("VSTiPreset", "vstilist"));
    // Moves from the document element to the vsti element, whose content is what
    // ParameterGroupXml::read expects to read next.
    ASSERT_TRUE(reader.readNextChild());

    ParameterList list;
    QHash<qint32, ParameterPath> paths;
    ParameterGroupXml::read(reader, list, paths, ParameterPath());
    // Groups beyond the limit are skipped and are no error: the rest of the document must still
    // read to its end.
    EXPECT_TRUE(reader.finish());
    ASSERT_EQ(list.size(), ParameterGroupXml::MaxGroupDepth);
    // Levels count from 0, so the deepest one kept is MaxGroupDepth - 1. Its path holds
    // MaxGroupDepth group names plus the parameter's own name.
    EXPECT_EQ(list.last().path.size(), ParameterGroupXml::MaxGroupDepth + 1);
    EXPECT_EQ(list.last().id, ParameterGroupXml::MaxGroupDepth - 1);
}

namespace {

using FailingOperations = FailingFileOperations;

QByteArray contentOf(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

TEST_F(DatabaseFileTest, AFailedWriteIsReportedAndLeavesTheOldFileWhole)
{
    // The old and the new content belong to the same edition, so a partly finished replacement
    // could not pass for the old file in the byte comparison.
    VSTiTables old;
    addInstrument(old, "Synth", m_synth, VST2, {{1, {"Cutoff"}}});
    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Veltra 9", old));
    const QByteArray before = contentOf(m_database);

    // Large enough to take several buffered writes.
    VSTiTables large;
    ParameterList parameters;
    for (int id = 0; id < 5000; ++id)
        parameters.append({id, {"Section", QString("Parameter %1").arg(id)}});
    addInstrument(large, "Synth", m_synth, VST2, parameters);

    using Failing = FailingOperations::Failing;
    const struct {
        // The step that fails, and how many writes succeed first. The case with 2 needs a save of
        // more than two writes, which is what the 5000 parameters are for.
        Failing failing;
        int writesBeforeFailure;
    } cases[] = {
        {Failing::Open, 0},  {Failing::Write, 0}, {Failing::Write, 2}, {Failing::ShortWrite, 0},
        {Failing::Sync, 0},  {Failing::Close, 0}, {Failing::Rename, 0},
    };
    for (const auto &test : cases) {
        FailingOperations operations;
        operations.failing = test.failing;
        operations.writesBeforeFailure = test.writesBeforeFailure;
        EXPECT_FALSE(VSTiDatabaseFile::write(m_database, "Veltra 9", large, operations))
            << int(test.failing) << " after " << test.writesBeforeFailure;
        EXPECT_EQ(contentOf(m_database), before) << int(test.failing);
        // The plugins folder is not counted among the files, so a name besides the database would
        // be a temporary file left behind by the failed save.
        EXPECT_EQ(QDir(m_tree.path()).entryList(QDir::Files), QStringList{"VSTiDatabase.xml"}) << int(test.failing);
    }

    // The same table through the same class, with no failure chosen, must succeed; this shows that
    // the failures above came from the injected step and not from the data.
    FailingOperations working;
    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Veltra 9", large, working));
    EXPECT_EQ(readBack(m_database, "Veltra 9").parameters.value("Synth"), parameters);
}

// The other host editions are in the old file: one that is there but cannot
// be read when a scan saves (no handle left, a failing disk, no permission)
// fails the save and stays as it is.
TEST_F(DatabaseFileTest, ADatabaseThatCannotBeReadAtSaveTimeIsLeftWhole)
{
    // The database holds two editions before the failing saves, so one that took the unreadable
    // file for a missing one would show by losing Ostrik 8.
    VSTiTables other;
    addInstrument(other, "Trio", m_trio, VST3, {{2, {"Level"}}});
    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Ostrik 8", other));
    VSTiTables mine;
    addInstrument(mine, "Synth", m_synth, VST2, {{1, {"Cutoff"}}});
    ASSERT_TRUE(VSTiDatabaseFile::write(m_database, "Veltra 9", mine));
    const QByteArray before = contentOf(m_database);

    // None of these errors means that the file does not exist, so none may be answered by starting
    // a new database.
    for (const int error : {EMFILE, EIO, EACCES}) {
        FailingOperations operations;
        operations.failing = FailingOperations::Failing::OpenForReading;
        operations.readError = error;
        EXPECT_FALSE(VSTiDatabaseFile::write(m_database, "Veltra 9", mine, operations)) << error;
        EXPECT_EQ(contentOf(m_database), before) << error;
        EXPECT_EQ(QDir(m_tree.path()).entryList(QDir::Files), QStringList{"VSTiDatabase.xml"}) << error;
    }
    // With no database yet, the read is not needed and the write goes ahead.
    QFile::remove(m_database);
    FailingOperations noDatabase;
    noDatabase.failing = FailingOperations::Failing::OpenForReading;
    EXPECT_TRUE(VSTiDatabaseFile::write(m_database, "Veltra 9", mine, noDatabase));
    EXPECT_EQ(dawNamesIn(m_database), QStringList{"Veltra 9"});
}

// A scan's rewrite replaces the database as the editor's other saves replace
// their files: a read-only file stays as it is, even for root; the new file
// keeps the old one's mode, owner and access list, and gets none the folder
// would give it; through a link the file it leads to is rewritten, and links
// in a loop, or one that leads nowhere, are left alone.
TEST_F(DatabaseFileTest, ARewriteKeepsWhatTheUserSetOnTheFile)
{
    if (!OtherUser::available())
        GTEST_SKIP() << "files of other owners need root";
    struct Case
    {
        // The label of the case, the attributes and access lists set on the file, whether it is
        // reached through a link, and whether the save is expected to go through.
        const char *what;
        FileAttributes attributes;
        bool accessList;
        bool throughLink;
        bool rewritten;
        bool folderDefaultList = false; // the folder gives new files an access list the file lacks
    };
    const Case cases[] = {
        {"a user's file without a list in a folder with a default list", {0660, 1000, 1000}, false, false, true, true},
        {"a user's read-only file", {0444, 1000, 1000}, false, false, false},
        {"a user's file", {0640, 1000, 1000}, false, false, true},
        {"a file with an access list", {0600, 0, 0}, true, false, true},
        {"a user's file reached through a link", {0640, 1000, 1000}, false, true, true},
        {"a user's read-only file reached through a link", {0444, 1000, 1000}, false, true, false},
    };
    VSTiTables other;
    addInstrument(other, "Trio", m_trio, VST3, {{2, {"Level"}}});
    VSTiTables mine;
    addInstrument(mine, "Synth", m_synth, VST2, {{1, {"Cutoff"}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so that a default access list set on one folder cannot
        // reach the files of the next case.
        const TempTree tree;
        const QString database = tree.path("VSTiDatabase.xml");
        // With a link, the real file lies in another folder under another name, so a rewrite that
        // used the link's own folder or name would be noticed.
        const QString file = c.throughLink ? tree.folder("elsewhere") + "/kept.xml" : database;
        // The first save comes before the attributes are applied, since a read-only file would
        // refuse it.
        ASSERT_TRUE(VSTiDatabaseFile::write(file, "Ostrik 8", other));
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(file, database));
        }
        ASSERT_TRUE(c.attributes.applyTo(file));
        if (c.accessList) {
            ASSERT_TRUE(FileAttributes::addAccessEntry(file, "u:bin:rw-"));
        }
        if (c.folderDefaultList) {
            // Set only after the file exists; otherwise the file itself would inherit the list and
            // the case would no longer differ from one with a list.
            ASSERT_TRUE(FileAttributes::addFolderDefaultEntry(QFileInfo(file).path(), "u:bin:rw-"));
        }
        // Taken after all the setup steps, so it is the state that the save has to preserve.
        const FileAttributes before = FileAttributes::of(file);
        const QByteArray old = contentOf(file);

        // Saves under the name the editor uses, which may be the link, while the checks below look
        // at the real file.
        EXPECT_EQ(VSTiDatabaseFile::write(database, "Veltra 9", mine), c.rewritten);
        if (c.rewritten) {
            EXPECT_EQ(dawNamesIn(file), (QStringList{"Ostrik 8", "Veltra 9"}));
        } else {
            EXPECT_EQ(contentOf(file), old);
        }
        // Holds for both outcomes: a refused save must not touch the attributes, and a completed
        // one must carry them over.
        EXPECT_EQ(FileAttributes::of(file), before);
        EXPECT_EQ(QFileInfo(database).isSymLink(), c.throughLink);
        // Hidden and system entries are listed too, so a temporary file with a leading dot would
        // be seen. The folder is that of the real file, not of the link.
        EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QFileInfo(file).fileName()})
            << "nothing of the rewrite is left beside the file";
    }

    const TempTree tree;
    const QString database = tree.path("VSTiDatabase.xml");
    // The first argument is the target and the second the link's name, so VSTiDatabase.xml leads
    // to Loop.xml and the next line leads it back.
    ASSERT_TRUE(QFile::link(tree.path("Loop.xml"), database));
    ASSERT_TRUE(QFile::link(database, tree.path("Loop.xml")));
    EXPECT_FALSE(VSTiDatabaseFile::write(database, "Veltra 9", mine)) << "links in a loop lead to no file";
    EXPECT_TRUE(QFileInfo(database).isSymLink());
    // QDir lists links without an existing target only when System is given, so without that flag
    // both links would be missing from the list.
    EXPECT_EQ(QDir(tree.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"Loop.xml", "VSTiDatabase.xml"}));
    // With Loop.xml gone, the database link remains but its target no longer exists. Saving
    // through it must not create that target.
    ASSERT_TRUE(QFile::remove(tree.path("Loop.xml")));
    EXPECT_FALSE(VSTiDatabaseFile::write(database, "Veltra 9", mine)) << "a link that leads nowhere is no file";
    EXPECT_TRUE(QFileInfo(database).isSymLink());
    EXPECT_EQ(QDir(tree.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"VSTiDatabase.xml"});
}

// A FIFO under a name the editor reads at start is a bad file: never waited
// on, never replaced.
TEST_F(DatabaseFileTest, FifosInPlaceOfTheFilesAreBadFilesNeverWaitedOn)
{
    // Must stand before the first read: opening a FIFO normally blocks until the other end is
    // opened, and nothing in this test opens it.
    const Watchdog watchdog("reading FIFOs named like the database and the preset file");
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_database).constData(), 0600), 0);
    const QString preset = m_tree.path("VSTiPreset.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(preset).constData(), 0600), 0);

    EXPECT_TRUE(readBack(m_database, "Veltra 9").files.isEmpty());
    VSTiTables tables;
    addInstrument(tables, "Synth", m_synth, VST2, {{1, {"Cutoff"}}});
    // A FIFO is no missing file: the save has to fail instead of renaming a new database over it.
    EXPECT_FALSE(VSTiDatabaseFile::write(m_database, "Veltra 9", tables));
    VSTiTables presets;
    VSTiPresetFile::read(preset, presets);
    EXPECT_TRUE(presets.parameters.isEmpty());
    for (const QString &path : {m_database, preset}) {
        // stat looks at the file without opening it, so this check cannot block; the type shows
        // that neither FIFO was replaced by a regular file.
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode)) << path.toStdString();
    }
}

TEST_F(DatabaseFileTest, PresetFilesThatAreDamagedOrDeclareEntitiesGiveNothing)
{
    // The intact document is read first, to show that this shape does yield the parameter and that
    // the empty results below come from the damage.
    const QByteArray good = "<!DOCTYPE VSTiPreset>\n<vstilist><vsti name=\"Synth\"><group name=\"Filter\">"
                            "<parameter id=\"1\" name=\"Cutoff\"/></group></vsti></vstilist>";
    VSTiTables tables;
    VSTiPresetFile::read(m_tree.file("good.xml", good), tables);
    EXPECT_EQ(tables.parameters.value("Synth"), (ParameterList{{1, {"Filter", "Cutoff"}}}));

    // The first file loses "st>" from its closing tag, after a complete vsti element, and the
    // third nests too deeply only after one. What was already read must therefore be dropped when
    // the trouble comes later.
    const QByteArray bad[] = {
        good.left(good.size() - 3),
        "<!DOCTYPE VSTiPreset [<!ENTITY n \"Synth\">]>\n<vstilist><vsti name=\"&n;\">"
        "<parameter id=\"1\" name=\"Cutoff\"/></vsti></vstilist>",
        "<!DOCTYPE VSTiPreset>\n<vstilist><vsti name=\"Synth\"><parameter id=\"1\" name=\"Cutoff\"/></vsti>"
            + QByteArray("<x>").repeated(InstrumentXmlReader::MaxDepth) + QByteArray("</x>").repeated(InstrumentXmlReader::MaxDepth)
            + "</vstilist>",
    };
    QList<HostileXml> all;
    for (const QByteArray &content : bad)
        all.append({"a damaged file", content});
    // The entry inside is a complete instrument, so a hostile document that was accepted would
    // leave a parameter in the table.
    all.append(instrumentFileHostiles("VSTiPreset", "vstilist",
                                      "<vsti name=\"Synth\"><parameter id=\"1\" name=\"Cutoff\"/></vsti>"));
    for (const HostileXml &c : std::as_const(all)) {
        // New tables for each document, so that an entry from an earlier one cannot decide the
        // check.
        VSTiTables none;
        VSTiPresetFile::read(m_tree.file("bad.xml", c.content), none);
        EXPECT_TRUE(none.parameters.isEmpty()) << c.what;
    }
}
