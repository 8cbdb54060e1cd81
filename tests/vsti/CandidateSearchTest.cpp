#include "vsti/CandidateSearch.h"
#include "vsti/KnownInstruments.h"
#include "vsti/NotSynthList.h"
#include "vsti/PathText.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/Watchdog.h"
#include "tests/vsti/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A FIFO named like the list is a bad file: the scan thread never waits on
// it, and nothing is listed or appended.
TEST(NotSynthList, AFifoInItsPlaceIsNeverWaitedOn)
{
    const Watchdog watchdog("reading and appending to a FIFO named like the not-an-instrument list");
    TempTree tree;
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path("NotSynthList.txt")).constData(), 0600), 0);
    NotSynthList list(tree.bytes());
    EXPECT_FALSE(list.contains(tree.bytes("A/Synth.dll")));
    EXPECT_FALSE(list.append(tree.bytes("A/Synth.dll")));
    EXPECT_FALSE(list.contains(tree.bytes("A/Synth.dll")));
}

TEST(NotSynthList, AppendsAndFindsFileNames)
{
    TempTree tree;
    NotSynthList list(tree.bytes());
    EXPECT_EQ(list.listPath(), tree.bytes("NotSynthList.txt"));

    EXPECT_FALSE(list.contains(tree.bytes("A/Synth.dll"))); // no file yet
    EXPECT_TRUE(list.append(tree.bytes("A/Synth.dll")));
    EXPECT_TRUE(list.append(tree.bytes("A/Fx.dll")));
    EXPECT_EQ(readAll(tree.path("NotSynthList.txt")), QByteArray("Synth.dll\nFx.dll\n"));

    EXPECT_TRUE(list.contains(tree.bytes("B/Synth.dll")));  // any folder
    EXPECT_FALSE(list.contains(tree.bytes("B/synth.dll"))); // case counts
    EXPECT_FALSE(list.contains(tree.bytes("B/Synth")));
    EXPECT_TRUE(list.contains("relative/Other.dll")); // cannot be split: counts as listed

    EXPECT_FALSE(list.append("relative/Other.dll"));
    EXPECT_FALSE(list.append(tree.bytes("A/.dll"))); // empty name
    EXPECT_FALSE(list.append(tree.bytes("A/Bad\nName.dll")));
    EXPECT_FALSE(list.append(tree.bytes("A/Bad\x01Name.dll")));
    EXPECT_FALSE(NotSynthList(QByteArray()).append(tree.bytes("A/Synth.dll")));
    EXPECT_FALSE(NotSynthList(tree.bytes("missing/folder")).append(tree.bytes("A/Synth.dll")));
    EXPECT_EQ(readAll(tree.path("NotSynthList.txt")), QByteArray("Synth.dll\nFx.dll\n"));
}

TEST(NotSynthList, ReadsListsWithCrLfAndIgnoresOverlongLines)
{
    TempTree tree;
    tree.file("NotSynthList.txt", "Synth.dll\r\n" + QByteArray(1500, 'x') + "Long.dll\nLast.dll");
    NotSynthList list(tree.bytes() + NativeSeparator);
    EXPECT_TRUE(list.contains(tree.bytes("Synth.dll")));
    EXPECT_TRUE(list.contains(tree.bytes("Last.dll")));
    EXPECT_FALSE(list.contains(tree.bytes("Long.dll")));
}

// An append always starts on a line of its own: a last line left without
// its end (an append cut short, a list edited by hand) is never joined to
// the next name, and both are listed at the next scan.
TEST(NotSynthList, AnAppendStartsOnALineOfItsOwn)
{
    struct Case {
        const char *what;
        QByteArray before;
        QByteArray after;
        QList<QByteArray> listed;
    } cases[] = {
        {"no list yet", QByteArray(), "New.dll\n", {"New.dll"}},
        {"an empty list", "", "New.dll\n", {"New.dll"}},
        {"a last line with its end", "Old.dll\n", "Old.dll\nNew.dll\n", {"Old.dll", "New.dll"}},
        {"a last line cut short", "Old.dll\nHalfWrit", "Old.dll\nHalfWrit\nNew.dll\n",
         {"Old.dll", "HalfWrit", "New.dll"}},
        {"a one-line list without its end", "HalfWrit", "HalfWrit\nNew.dll\n", {"HalfWrit", "New.dll"}},
        {"a CR LF list cut between CR and LF", "Old.dll\r", "Old.dll\r\nNew.dll\n", {"Old.dll", "New.dll"}},
        {"a CR LF list with its ends", "Old.dll\r\n", "Old.dll\r\nNew.dll\n", {"Old.dll", "New.dll"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        if (!c.before.isNull())
            tree.file("NotSynthList.txt", c.before);
        ASSERT_TRUE(NotSynthList(tree.bytes()).append(tree.bytes("A/New.dll")));
        EXPECT_EQ(readAll(tree.path("NotSynthList.txt")), c.after);

        // The next scan's list, read from the file.
        const NotSynthList next(tree.bytes());
        for (const QByteArray &name : c.listed)
            EXPECT_TRUE(next.contains(tree.bytes("B/" + QString::fromLatin1(name)))) << name.constData();
        EXPECT_FALSE(next.contains(tree.bytes("B/HalfWritNew.dll")));
        // A second append finds the line ended and adds no empty line.
        ASSERT_TRUE(NotSynthList(tree.bytes()).append(tree.bytes("A/Next.dll")));
        EXPECT_EQ(readAll(tree.path("NotSynthList.txt")), c.after + "Next.dll\n");
    }
}

// An append the disk has no room for, whole or in part, fails at its write:
// the name is not counted as listed, the file keeps what it held, and the
// next append, with room, adds its name on a line of its own.
TEST(NotSynthList, AnAppendTheDiskRefusesIsNotListed)
{
    const QByteArray before = "Old.dll\n";
    struct Case { const char *what; rlim_t room; } cases[] = {
        {"no room at all", rlim_t(before.size())},
        {"room for part of the name", rlim_t(before.size() + 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        tree.file("NotSynthList.txt", before);
        NotSynthList list(tree.bytes());
        {
            const FileSizeLimit fullDisk(c.room);
            ASSERT_TRUE(fullDisk.isActive());
            EXPECT_FALSE(list.append(tree.bytes("A/New.dll")));
        }
        EXPECT_FALSE(list.contains(tree.bytes("B/New.dll")));
        EXPECT_EQ(readAll(tree.path("NotSynthList.txt")), before);
        EXPECT_FALSE(NotSynthList(tree.bytes()).contains(tree.bytes("B/New.dll")));

        ASSERT_TRUE(list.append(tree.bytes("A/New.dll")));
        EXPECT_EQ(readAll(tree.path("NotSynthList.txt")), before + "New.dll\n");
    }
}

TEST(NotSynthList, ReadsItsFileOnceAndKeepsItsAppendsInMemory)
{
    // One scan asks about every candidate: the file is read at the first
    // question only, and what this list appends is known from then on.
    TempTree tree;
    tree.file("NotSynthList.txt", "Synth.dll\n");
    NotSynthList list(tree.bytes());
    EXPECT_TRUE(list.contains(tree.bytes("A/Synth.dll")));
    EXPECT_TRUE(list.append(tree.bytes("A/Fx.dll")));
    ASSERT_TRUE(QFile::remove(tree.path("NotSynthList.txt")));
    EXPECT_TRUE(list.contains(tree.bytes("B/Synth.dll")));
    EXPECT_TRUE(list.contains(tree.bytes("B/Fx.dll")));
    EXPECT_FALSE(list.contains(tree.bytes("B/Pad.dll")));
    // An append that did not reach the file is not taken as listed either.
    NotSynthList unwritable(tree.bytes("missing/folder"));
    EXPECT_FALSE(unwritable.append(tree.bytes("A/Pad.dll")));
    EXPECT_FALSE(unwritable.contains(tree.bytes("A/Pad.dll")));
}

TEST(NotSynthList, DatabaseFilesAreNeverCandidates)
{
    NotSynthList list("/data");
    list.setDatabaseFiles({"Synth.dll", "Pad.vst3"});
    EXPECT_TRUE(list.isInDatabase("/other/Synth.dll"));
    EXPECT_TRUE(list.isInDatabase("/other/Pad.vst3"));
    EXPECT_FALSE(list.isInDatabase("/other/Pad.dll"));
    EXPECT_TRUE(list.isInDatabase("relative/Bass.dll"));
    EXPECT_TRUE(list.isInDatabase(QByteArray()));
}

TEST(CandidateSearch, AddCandidateKeepsOnePathPerName)
{
    QList<QByteArray> candidates;
    addCandidate("/one/Synth.dll", candidates);
    addCandidate("/two/Synth.vst3", candidates); // same name, extension ignored
    addCandidate("/two/synth.dll", candidates);  // case counts
    addCandidate("relative/Bass.dll", candidates);
    addCandidate("/two/.dll", candidates);
    addCandidate("/two/Bad\tName.dll", candidates);
    addCandidate("/two\n/Bass.dll", candidates);
    EXPECT_EQ(candidates, (QList<QByteArray>{"/one/Synth.dll", "/two/synth.dll"}));
}

TEST(CandidateSearch, CollectsVst2CandidatesByTheListRules)
{
    TempTree tree;
    tree.file("One/Distortion/Fx.dll");
    tree.file("One/distortion/Grit.dll");
    tree.file("One/Instruments/Synth.dll");
    tree.file("One/Instruments/Known.dll");
    tree.file("One/Instruments/Listed.dll");
    tree.file("One/Instruments/Bundle.vst3/Contents/Inner.dll");
    tree.file("One/Instruments/Synth.vst3");
    tree.file("Two/Synth.dll");
    tree.file("Two/Reverb/Room.dll"); // excluded only directly below each folder
    tree.file("Two/Sub/Reverb/Hall.dll");

    NotSynthList list(tree.bytes());
    list.setDatabaseFiles({"Known.dll"});
    list.append(tree.bytes("Elsewhere/Listed.dll"));

    QList<QByteArray> candidates;
    EXPECT_TRUE(collectCandidatePlugins(list, {tree.bytes("One"), QByteArray(), tree.bytes("Two")}, candidates, true));
    EXPECT_EQ(candidates, (QList<QByteArray>{tree.bytes("One/Instruments/Synth.dll"),
                                             tree.bytes("One/distortion/Grit.dll"),
                                             tree.bytes("Two/Sub/Reverb/Hall.dll")}));

    QList<QByteArray> vst3;
    EXPECT_TRUE(collectCandidatePlugins(list, {tree.bytes("One")}, vst3, false));
    EXPECT_EQ(vst3, QList<QByteArray>{tree.bytes("One/Instruments/Synth.vst3")});

    QList<QByteArray> none;
    EXPECT_FALSE(collectCandidatePlugins(list, {}, none, true));
}

TEST(KnownInstruments, YieldsTheNamesOfListedFiles)
{
    struct Case {
        QByteArray path;
        QStringList names;
    } cases[] = {
        {"/p/Aurelia.dll", {"Aurelia"}},
        {"/p/Copperhorn.vst3", {"Copperhorn"}},
        {"/p/aurelia.dll", {}},
        {"/p/Halcyon Sampler_x64.dll", {"Halcyon Sampler"}},
        {"/p/Halcyon Sampler.dll", {}},
        {"/p/Quellmark Trio.vst3", {"Lattice", "Morrow", "Tidewell"}},
        {"/p/Quellmark Trio Basis.vst3", {"Lattice"}},
        {"/p/Quellmark Trio XR.dll", {"Lattice"}},
        {"relative/Aurelia.dll", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(knownInstrumentNames(c.path), c.names) << c.path.constData();
}

TEST(NotSynthList, ReadsNoFurtherThanItsCap)
{
    // Names past the cap are not read: those plug-ins are only scanned again.
    // Lines longer than any file name are skipped in pieces, never held whole.
    TempTree tree;
    const QByteArray filler = QByteArray(200, 'f') + ".dll\n";
    QByteArray content = "First.dll\n" + QByteArray(3 * 1024 * 1024, 'x') + "\nAfterLong.dll\n";
    content += filler.repeated((NotSynthList::MaxListSize - content.size()) / filler.size() + 1);
    content += "Beyond.dll\n";
    tree.file("NotSynthList.txt", content);
    const Watchdog watchdog("reading a not-an-instrument list past its cap", std::chrono::seconds(2));
    NotSynthList list(tree.bytes());
    EXPECT_TRUE(list.contains(tree.bytes("A/First.dll")));
    EXPECT_TRUE(list.contains(tree.bytes("A/AfterLong.dll")));
    EXPECT_TRUE(list.contains(tree.bytes(QStringLiteral("A/") + QString::fromLatin1(filler.chopped(1)))));
    EXPECT_FALSE(list.contains(tree.bytes("A/Beyond.dll")));
}
