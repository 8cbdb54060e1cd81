// The one routine by which saves replace a file: what it refuses, what the
// new file keeps of the old, where it goes through links, and that a name
// swapped between the look and the rename never leads it to replace, or
// give anything to, another file than the one it looked at.
#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/FailingFileOperations.h"
#include "tests/support/FileAttributes.h"
#include "tests/support/OtherUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::FileReplacement;
using Refusal = FileReplacement::Refusal;

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content, mode_t mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Everything in a folder, links and FIFOs among them.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One whole replacement of the file at path by text; the hook meddles
// between the steps.
bool replace(const QString &path, const QByteArray &text, Refusal *refusal = nullptr,
             const std::function<void(FileReplacement::Step)> &hook = {}, mode_t newFileMode = 0666,
             platform::FileOperations &operations = platform::FileOperations::system())
{
    FileReplacement replacement(path, newFileMode, operations);
    replacement.setStepHook(hook);
    const bool done = replacement.create() && replacement.write(text) && replacement.commit();
    if (refusal)
        *refusal = replacement.refusal();
    return done;
}

// Whether a folder holds anything under a name a save gives its new file.
bool holdsTemporaries(const QString &folder)
{
    const QStringList entries = entriesOf(folder);
    return std::any_of(entries.cbegin(), entries.cend(), [](const QString &entry) {
        return !FileReplacement::targetOfTemporary(entry).isEmpty();
    });
}

// The system's file operations, with another program acting in the folder
// just before or just after one of the routine's renames (counted from 1).
class MeddlingOperations : public platform::FileOperations
{
public:
    std::function<void(int rename)> before;
    std::function<void(int rename)> after;

    int renameat2(int folder, const char *from, const char *to, unsigned int flags) override
    {
        ++m_renames;
        if (before)
            before(m_renames);
        const int result = FileOperations::renameat2(folder, from, to, flags);
        const int error = errno;
        if (after)
            after(m_renames);
        errno = error;
        return result;
    }

private:
    int m_renames = 0;
};

} // namespace

// What lies at the path decides: a regular file, or a link to one, is
// replaced (through the link, the file it leads to); nothing there gives a
// new file; anything else is refused and left as it is.
TEST(FileReplacement, ReplacesOnlyARegularFileOrALinkToOne)
{
    enum class What { Nothing, File, ReadOnlyFile, LinkToFile, DanglingLink, LinkLoop, Fifo, Folder };
    struct Case
    {
        const char *what;
        What at;
        bool replaced;
        Refusal refusal;
    };
    const Case cases[] = {
        {"nothing", What::Nothing, true, Refusal::None},
        {"a regular file", What::File, true, Refusal::None},
        {"a read-only file", What::ReadOnlyFile, false, Refusal::ReadOnly},
        {"a link to a file elsewhere", What::LinkToFile, true, Refusal::None},
        {"a link that leads nowhere", What::DanglingLink, false, Refusal::NotRegularFile},
        {"links in a loop", What::LinkLoop, false, Refusal::NotRegularFile},
        {"a FIFO", What::Fifo, false, Refusal::NotRegularFile},
        {"a folder", What::Folder, false, Refusal::NotRegularFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder, elsewhere;
        const QString path = folder.filePath(QStringLiteral("saved.xml"));
        const QByteArray name = QFile::encodeName(path);
        const QString target = elsewhere.filePath(QStringLiteral("target.xml"));
        switch (c.at) {
        case What::Nothing:
            break;
        case What::File:
            writeFile(path, "old", 0640);
            break;
        case What::ReadOnlyFile:
            writeFile(path, "old", 0444);
            break;
        case What::LinkToFile:
            writeFile(target, "old", 0640);
            ASSERT_TRUE(QFile::link(target, path));
            break;
        case What::DanglingLink:
            ASSERT_TRUE(QFile::link(target, path));
            break;
        case What::LinkLoop:
            ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("loop.xml")), path));
            ASSERT_TRUE(QFile::link(path, folder.filePath(QStringLiteral("loop.xml"))));
            break;
        case What::Fifo:
            ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
            break;
        case What::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        }
        const QStringList before = entriesOf(folder.path());
        struct stat old = {};
        ::lstat(name.constData(), &old);

        Refusal refusal = Refusal::None;
        EXPECT_EQ(replace(path, "new", &refusal), c.replaced);
        EXPECT_EQ(refusal, c.refusal);
        const QString written = c.at == What::LinkToFile ? target : path;
        if (c.replaced) {
            EXPECT_EQ(contentOf(written), "new");
            if (c.at != What::Nothing) {
                EXPECT_EQ(FileAttributes::of(written).mode, mode_t(0640));
            }
        } else if (c.at == What::ReadOnlyFile) {
            EXPECT_EQ(contentOf(path), "old");
        }
        struct stat now = {};
        ::lstat(name.constData(), &now);
        EXPECT_EQ(now.st_mode & S_IFMT, c.at == What::Nothing ? S_IFREG : old.st_mode & S_IFMT) << "the link stays a link";
        EXPECT_EQ(entriesOf(folder.path()), c.at == What::Nothing ? QStringList{QStringLiteral("saved.xml")} : before)
            << "nothing of the save is left beside the file";
        EXPECT_EQ(entriesOf(elsewhere.path()),
                  c.at == What::LinkToFile ? QStringList{QStringLiteral("target.xml")} : QStringList())
            << "a link that leads nowhere gets no file where it points";
    }
}

// A new file is made with the mode asked for, less the umask; a file that
// takes the name after the look is never replaced by it.
TEST(FileReplacement, ANewFileNeverReplacesOneThatTookItsName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("new.xml"));
    const mode_t umask = ::umask(022);
    ASSERT_TRUE(replace(path, "ours", nullptr, {}, 0600));
    EXPECT_EQ(FileAttributes::of(path).mode, mode_t(0600));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(replace(path, "ours"));
    EXPECT_EQ(FileAttributes::of(path).mode, mode_t(0644));
    ASSERT_TRUE(QFile::remove(path));

    Refusal refusal = Refusal::None;
    EXPECT_FALSE(replace(path, "ours", &refusal, [&](FileReplacement::Step step) {
        if (step == FileReplacement::Step::Synced)
            writeFile(path, "someone else's");
    }));
    ::umask(umask);
    EXPECT_EQ(refusal, Refusal::NameChanged);
    EXPECT_EQ(contentOf(path), "someone else's");
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("new.xml")});
}

// Another user who may write the folder swaps the name between the look
// and the rename: a file for a link to a file of root's, or the file a
// link led to for another. Only the file looked at is ever replaced; a file
// the save did not look at keeps its contents, owner, mode and attributes,
// and whatever stands under the name is left there.
TEST(FileReplacement, ReplacesOnlyTheFileItLookedAt)
{
    enum class Swap { FileForLink, FileForFile, LinkForFile, TargetForLink };
    struct Case
    {
        const char *what;
        bool pathIsLink;
        Swap swap;
        FileReplacement::Step when;
        bool replaced; // the file looked at
    };
    using Step = FileReplacement::Step;
    const Case cases[] = {
        {"the file for a link to root's file, once the new file is made", false, Swap::FileForLink, Step::Created, false},
        {"the file for a link to root's file, just before the rename", false, Swap::FileForLink, Step::Synced, false},
        {"the file for another file, just before the rename", false, Swap::FileForFile, Step::Synced, false},
        {"the link for a file of the user's", true, Swap::LinkForFile, Step::Created, true},
        {"the file the link led to for a link to root's file", true, Swap::TargetForLink, Step::Synced, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir shared, rootsOwn, linked;
        const QString path = shared.filePath(QStringLiteral("Bank.xml"));
        const QString victim = rootsOwn.filePath(QStringLiteral("secret.xml"));
        const QString lookedAt = c.pathIsLink ? linked.filePath(QStringLiteral("target.xml")) : path;
        const QString movedAway = c.pathIsLink ? linked.filePath(QStringLiteral("moved.xml"))
                                               : shared.filePath(QStringLiteral("moved.xml"));
        writeFile(victim, "root's", 0640);
        writeFile(lookedAt, "looked at", 0666);
        if (c.pathIsLink) {
            ASSERT_TRUE(QFile::link(lookedAt, path));
        }
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_TRUE((FileAttributes{0640, 4242, 4243}.applyTo(victim)));
            ASSERT_EQ(::setxattr(QFile::encodeName(victim).constData(), "user.note", "root's", 6, 0), 0);
            ASSERT_TRUE((FileAttributes{0666, OtherUser::uid, OtherUser::gid}.applyTo(lookedAt)));
            ASSERT_EQ(::setxattr(QFile::encodeName(lookedAt).constData(), "user.note", "looked at", 9, 0), 0);
        }
        const FileAttributes victimBefore = FileAttributes::of(victim);
        const FileAttributes lookedAtBefore = FileAttributes::of(lookedAt);

        Refusal refusal = Refusal::None;
        const bool done = replace(path, "new", &refusal, [&](Step step) {
            if (step != c.when)
                return;
            switch (c.swap) {
            case Swap::FileForLink:
                ASSERT_TRUE(QFile::rename(path, movedAway));
                ASSERT_TRUE(QFile::link(victim, path));
                break;
            case Swap::FileForFile:
                ASSERT_TRUE(QFile::rename(path, movedAway));
                writeFile(path, "theirs");
                break;
            case Swap::LinkForFile:
                ASSERT_TRUE(QFile::remove(path));
                writeFile(path, "theirs");
                break;
            case Swap::TargetForLink:
                ASSERT_TRUE(QFile::rename(lookedAt, movedAway));
                ASSERT_TRUE(QFile::link(victim, lookedAt));
                break;
            }
        });
        EXPECT_EQ(done, c.replaced);
        EXPECT_EQ(refusal, c.replaced ? Refusal::None : Refusal::NameChanged);
        EXPECT_EQ(contentOf(victim), "root's");
        EXPECT_EQ(FileAttributes::of(victim), victimBefore) << "no other file gets an owner, mode or attribute";
        if (c.replaced) {
            EXPECT_EQ(contentOf(lookedAt), "new");
            EXPECT_EQ(FileAttributes::of(lookedAt), lookedAtBefore);
            EXPECT_EQ(contentOf(path), "theirs") << "what stands under the name is left there";
        } else {
            EXPECT_EQ(contentOf(movedAway), "looked at");
            EXPECT_EQ(FileAttributes::of(movedAway), lookedAtBefore);
            if (c.swap == Swap::FileForFile) {
                EXPECT_EQ(contentOf(path), "theirs");
            } else {
                EXPECT_TRUE(QFileInfo(c.swap == Swap::TargetForLink ? lookedAt : path).isSymLink());
            }
        }
        for (const QTemporaryDir *folder : {&shared, &rootsOwn, &linked}) {
            for (const QString &entry : entriesOf(folder->path())) {
                EXPECT_TRUE(FileReplacement::targetOfTemporary(entry).isEmpty()) << "left behind: " << entry.toStdString();
            }
        }
    }
}

// The new file ends with exactly the old file's owner, mode and extended
// attributes: an access list and attributes of the user's own are kept, and
// what the folder gives new files (a default access list) and the old file
// lacks is not.
TEST(FileReplacement, TheNewFileHasExactlyTheOldOnesAttributes)
{
    if (!OtherUser::available())
        GTEST_SKIP() << "files of other owners need root";
    struct Case
    {
        const char *what;
        FileAttributes attributes;
        const char *accessEntry;  // on the file; none: no list
        const char *folderDefault; // the folder's default list; none: no list
    };
    const Case cases[] = {
        {"a user's file with an access list", {0600, 4242, 4243}, "u:bin:rw-", nullptr},
        {"a set-group file of a user's", {02750, 4242, 4243}, nullptr, nullptr},
        {"a file without a list in a folder with a default list", {0660, 4242, 4243}, nullptr, "u:bin:rw-"},
        {"a file with a list in a folder with another default list", {0640, 4242, 4243}, "u:daemon:r--", "u:bin:rw-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kept.xml"));
        writeFile(path, "old");
        ASSERT_TRUE(c.attributes.applyTo(path));
        if (c.accessEntry) {
            ASSERT_TRUE(FileAttributes::addAccessEntry(path, QString::fromLatin1(c.accessEntry)));
        }
        if (c.folderDefault) {
            ASSERT_TRUE(FileAttributes::addFolderDefaultEntry(folder.path(), QString::fromLatin1(c.folderDefault)));
        }
        const FileAttributes before = FileAttributes::of(path);

        for (int round = 1; round <= 2; ++round) {
            EXPECT_TRUE(replace(path, "new " + QByteArray::number(round)));
            EXPECT_EQ(contentOf(path), "new " + QByteArray::number(round));
            EXPECT_EQ(FileAttributes::of(path), before) << "round " << round;
        }
    }
}

// Another program saves its own file as editors do, a new version renamed
// over the name, while the save runs: one version comes after the look, so
// the save is refused; others come, or the name goes, while the save gives
// the name back. Every version of the other program's stands where its own
// last step put it, the newest under the name; a version its own newer one
// replaced is gone, as it would be without the save; nothing of either is
// left under a temporary name.
TEST(FileReplacement, ARefusedSaveLeavesAnotherProgramsNewestVersionUnderTheName)
{
    enum class Then { Nothing, NewerVersion, NameRemoved };
    struct Case
    {
        const char *what;
        Then then;
        int rename; // the save's rename around which the program acts
        bool beforeIt;
        QByteArray underName;
    };
    const Case cases[] = {
        {"no more versions", Then::Nothing, 1, false, "version 1"},
        {"a newer version just after the swap", Then::NewerVersion, 1, false, "version 2"},
        {"a newer version just before the swap back", Then::NewerVersion, 2, true, "version 2"},
        {"a newer version just after the swap back", Then::NewerVersion, 2, false, "version 2"},
        {"the name removed just after the swap", Then::NameRemoved, 1, false, "version 1"},
        {"the name removed just before the swap back", Then::NameRemoved, 2, true, "version 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("QZ Editor.conf"));
        writeFile(path, "looked at", 0640);
        // The other program's save: its own new file, renamed over the name.
        const auto saveVersion = [&](const QByteArray &text) {
            const QString own = folder.filePath(QStringLiteral("own.new"));
            writeFile(own, text, 0640);
            ASSERT_EQ(::rename(QFile::encodeName(own).constData(), QFile::encodeName(path).constData()), 0);
        };
        MeddlingOperations operations;
        const auto act = [&](int rename) {
            if (rename != c.rename)
                return;
            if (c.then == Then::NewerVersion) {
                saveVersion("version 2");
            } else if (c.then == Then::NameRemoved) {
                ASSERT_TRUE(QFile::remove(path));
            }
        };
        (c.beforeIt ? operations.before : operations.after) = act;

        Refusal refusal = Refusal::None;
        EXPECT_FALSE(replace(
            path, "ours", &refusal,
            [&](FileReplacement::Step step) {
                if (step == FileReplacement::Step::Synced)
                    saveVersion("version 1");
            },
            0666, operations));
        EXPECT_EQ(refusal, Refusal::NameChanged);
        EXPECT_EQ(contentOf(path), c.underName);
        EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("QZ Editor.conf")});
    }
}

// Where the file system can neither swap two names nor refuse a taken name
// in the rename, a file is still replaced only while its name leads to the
// file looked at, and a new file never replaces one that took its name.
TEST(FileReplacement, WithoutTheRenamesFlagsTheNameIsCheckedJustBeforeTheRename)
{
    struct Case
    {
        const char *what;
        bool existing;
        bool takenMeanwhile;
        bool replaced;
    };
    const Case cases[] = {
        {"a file replaced", true, false, true},
        {"a new file made", false, false, true},
        {"a file swapped for another before the rename", true, true, false},
        {"a new file's name taken before the rename", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("saved.xml"));
        if (c.existing)
            writeFile(path, "old", 0640);
        FailingFileOperations noFlags(FailingFileOperations::Failing::RenameFlags);
        Refusal refusal = Refusal::None;
        const mode_t umask = ::umask(022);
        const bool done = replace(
            path, "new", &refusal,
            [&](FileReplacement::Step step) {
                if (step != FileReplacement::Step::Synced || !c.takenMeanwhile)
                    return;
                if (c.existing) {
                    ASSERT_TRUE(QFile::remove(path));
                }
                writeFile(path, "theirs", 0600);
            },
            0666, noFlags);
        ::umask(umask);
        EXPECT_EQ(done, c.replaced);
        EXPECT_EQ(refusal, c.replaced ? Refusal::None : Refusal::NameChanged);
        EXPECT_EQ(contentOf(path), c.replaced ? "new" : "theirs");
        EXPECT_EQ(FileAttributes::of(path).mode, c.replaced ? mode_t(c.existing ? 0640 : 0644) : mode_t(0600));
        EXPECT_FALSE(holdsTemporaries(folder.path()));
    }
}
