/*
 * Checks the path helpers on plain strings and the folder search on small directory trees built
 * for the test at hand. A search is first told the wanted extensions and excluded folders, then
 * walks a start folder; its hits are read back through a collector index looked up by extension.
 * Two helpers wrap these steps so that tests can compare lists of paths. Such comparisons depend
 * on order, so they pin the order of the walk as well as its result.
 */
#include "vsti/CFileSearch.h"
#include "vsti/PathText.h"

#include "tests/vsti/TempTree.h"

#include <gtest/gtest.h>

namespace {

// Asks for the collector by extension instead of assuming an index, so the result doesn't depend
// on the order of the addExtension calls. A count of zero or below leaves the list empty.
QList<QByteArray> collected(const CFileSearch &search, const QByteArray &extension)
{
    QList<QByteArray> files;
    const int index = search.findCollector(extension);
    for (int i = 0; i < search.fileCount(index); ++i) {
        QByteArray path;
        search.file(index, i, path);
        files.append(path);
    }
    return files;
}

QList<QByteArray> searchDll(const QByteArray &folder, const QList<QByteArray> &excluded = {})
{
    CFileSearch search;
    search.addExtension("dll");
    for (const QByteArray &path : excluded)
        search.excludeFolder(path);
    // The return value is dropped here: a refused start folder and a folder without matches both
    // give an empty list. Tests that must tell them apart call search themselves.
    search.search(folder, 0, true);
    return collected(search, "dll");
}

} // namespace

TEST(SplitPath, SplitsAbsolutePathsAndRefusesOthers)
{
    struct Case {
        QByteArray path;
        bool ok;
        QByteArray folder, name, extension;
    } cases[] = {
        {"/plugins/Synth.dll", true, "/plugins/", "Synth", ".dll"},
        {"/plugins/Studio 9.5", true, "/plugins/", "Studio 9", ".5"},
        {"/plugins/Synth.vst3/", true, "/plugins/Synth.vst3/", "", ""},
        {"/plugins/.hidden", true, "/plugins/", "", ".hidden"},
        {"/Synth", true, "/", "Synth", ""},
        {"/a.b/Synth", true, "/a.b/", "Synth", ""},
        {"relative/Synth.dll", false, "", "", ""},
        {"//server/share/Synth.dll", false, "", "", ""},
        {"", false, "", "", ""},
        {"/" + QByteArray(256, 'n') + ".dll", false, "", "", ""},
        {"/" + QByteArray(255, 'n') + ".dll", true, "/", QByteArray(255, 'n'), ".dll"},
    };
    for (const Case &c : cases) {
        // Filled beforehand so that a refused path must clear the outputs, not just leave them
        // alone. The last two cases set the name limit: 255 bytes before the extension pass, 256
        // don't.
        QByteArray folder = "stale", name = "stale", extension = "stale";
        EXPECT_EQ(splitPath(c.path, &folder, &name, &extension), c.ok) << c.path.constData();
        EXPECT_EQ(folder, c.folder) << c.path.constData();
        EXPECT_EQ(name, c.name) << c.path.constData();
        EXPECT_EQ(extension, c.extension) << c.path.constData();
    }
    EXPECT_TRUE(splitPath("/plugins/Synth.dll", nullptr)); // every output is optional
}

TEST(AsciiLower, LowersOnlyPureAsciiText)
{
    QByteArray ascii = "SynTH.DLL";
    asciiLower(ascii);
    EXPECT_EQ(ascii, "synth.dll");
    // One byte outside ASCII leaves the whole text as it was, including the letters DLL that could
    // have been lowered.
    QByteArray mixed = "DLL\xc3\x89";
    asciiLower(mixed);
    EXPECT_EQ(mixed, "DLL\xc3\x89");
}

TEST(CFileSearch, CollectsMatchingFilesFirstFoundWins)
{
    TempTree tree;
    ASSERT_TRUE(tree.isValid());
    tree.file("A/Synth.DLL");
    tree.file("B/Synth.dll");  // same name later: dropped
    tree.file("B/Synth.vst3"); // another collector: does not hide Synth.dll
    tree.file("B/Bass.dll");
    tree.file("B/readme.txt");
    tree.file("C/Odd.DLL\xc3\xa9");

    CFileSearch search;
    EXPECT_TRUE(search.addExtension(".DLL"));
    EXPECT_FALSE(search.addExtension("dll"));
    EXPECT_TRUE(search.addExtension("vst3"));
    EXPECT_TRUE(search.search(tree.bytes(), 0, true));
    // Names are compared without case, so Synth.DLL in A hides Synth.dll in B, while the reported
    // path keeps its spelling on disk.
    EXPECT_EQ(collected(search, "dll"), (QList<QByteArray>{tree.bytes("A/Synth.DLL"), tree.bytes("B/Bass.dll")}));
    EXPECT_EQ(collected(search, ".VST3"), QList<QByteArray>{tree.bytes("B/Synth.vst3")});

    // With a trailing separator the walk is the same; without unique both twins come.
    EXPECT_EQ(searchDll(tree.bytes() + NativeSeparator), searchDll(tree.bytes()));
    CFileSearch all;
    all.addExtension("dll");
    all.search(tree.bytes(), 0, false);
    // The three are both Synth files and Bass.dll; Odd stays out because its extension has two
    // more bytes after DLL.
    EXPECT_EQ(collected(all, "dll").size(), 3);

    EXPECT_EQ(search.findCollector("txt"), -1);
    // An index without a collector gives -1, which differs from the 0 of a collector that found
    // nothing.
    EXPECT_EQ(search.fileCount(5), -1);
    QByteArray out = "stale";
    EXPECT_FALSE(search.file(0, 99, out));
    EXPECT_TRUE(out.isEmpty());
}

TEST(CFileSearch, RefusesStartFoldersItCannotWalk)
{
    TempTree tree;
    tree.file("Synth.vst3/Inner.dll");
    tree.file("Studio 9.5/Inner.dll");
    // The first two exist but end in something that reads as an extension: "Studio 9.5" splits
    // into "Studio 9" and ".5", so it is treated like a bundle.
    for (const QByteArray &folder : {tree.bytes("Synth.vst3"), tree.bytes("Studio 9.5"), QByteArray("relative"),
                                     QByteArray()}) {
        CFileSearch search;
        search.addExtension("dll");
        EXPECT_FALSE(search.search(folder, 0, true)) << folder.constData();
        EXPECT_EQ(search.fileCount(0), 0);
    }
    // Bundles below the start folder are not entered either.
    EXPECT_TRUE(searchDll(tree.bytes()).isEmpty());
    // A missing folder is no error: it just has nothing.
    CFileSearch search;
    search.addExtension("dll");
    EXPECT_TRUE(search.search(tree.bytes("missing"), 0, true));
}

TEST(CFileSearch, ExcludedFoldersMatchByteForByte)
{
    TempTree tree;
    tree.file("Distortion/Fx.dll");
    tree.file("Instruments/Synth.dll");
    const QByteArray sep(1, NativeSeparator);
    EXPECT_EQ(searchDll(tree.bytes(), {tree.bytes() + sep + "Distortion" + sep}),
              QList<QByteArray>{tree.bytes("Instruments/Synth.dll")});
    // The lower-case spelling excludes nothing, so both files are found. The exclusion above also
    // shows that a trailing separator on the excluded path does no harm.
    EXPECT_EQ(searchDll(tree.bytes(), {tree.bytes() + sep + "distortion"}).size(), 2);
}

TEST(CFileSearch, KeepsToPathDepthAndCountLimits)
{
    TempTree tree;
    const int rootLength = tree.bytes().size() + 1;
    // Builds a relative name whose full path is exactly total bytes long. With a root of 11 bytes,
    // rootLength is 12, and a total of 260 with ".dll" takes 244 fill characters: 12 + 244 + 4 =
    // 260.
    const auto padded = [&](char fill, int total, const char *suffix) {
        return QString::fromLatin1(QByteArray(total - rootLength - int(qstrlen(suffix)), fill) + suffix);
    };
    tree.file(padded('a', 260, ".dll"));
    tree.file(padded('b', 261, ".dll"));
    tree.file(padded('c', 261, "") + "/x.dll");

    QString deep;
    for (int level = 1; level <= 20; ++level) {
        // Each level adds two characters, so level N.dll lies N folders below the start, and
        // deep.left(19 * 2) further down is the folder of level 19, the deepest one still read.
        deep += QLatin1String("d/");
        tree.file(deep + QString("level%1.dll").arg(level));
    }
    const QList<QByteArray> found = searchDll(tree.bytes());
    EXPECT_TRUE(found.contains(tree.bytes(padded('a', 260, ".dll"))));
    EXPECT_FALSE(found.contains(tree.bytes(padded('b', 261, ".dll"))));
    EXPECT_FALSE(found.contains(tree.bytes(padded('c', 261, "") + "/x.dll")));
    EXPECT_TRUE(found.contains(tree.bytes(deep.left(19 * 2) + "level19.dll")));
    EXPECT_FALSE(found.contains(tree.bytes(deep + "level20.dll")));

    TempTree many;
    // The numbers are padded to four digits and all differ, so the cap and not the dropping of
    // equal names limits the result. The file in zz adds one more candidate in a subfolder.
    for (int i = 0; i < CFileSearch::MaxFiles + 10; ++i)
        many.file(QString("f%1.dll").arg(i, 4, 10, QLatin1Char('0')));
    many.file("zz/late.dll");
    const QList<QByteArray> capped = searchDll(many.bytes());
    EXPECT_EQ(capped.size(), CFileSearch::MaxFiles);
    EXPECT_FALSE(capped.contains(many.bytes("zz/late.dll")));
}
