/*
 * Checks the platform layer's file handling against real files in temporary folders, from listing
 * and opening them to replacing a settings file. The settings tests first point QSettings at a
 * scratch folder, store values through SettingsFile, and then look at the file itself: its bytes,
 * inode, mode, owner and neighbours. Saves by an ordinary user run in a separate saver program, as
 * the test process keeps its own user. Tests that need files of several owners skip themselves
 * when that other user is not available.
 */
#include "platform/DirectoryListing.h"
#include "platform/KnownFolders.h"
#include "platform/RegularFile.h"
#include "platform/FileReplacement.h"
#include "platform/SettingsFile.h"
#include "platform/WindowsExecutable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileAttributes.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ReadOnlyFile.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Makes an empty file, or empties one that is there. A failed ASSERT returns from this helper
// alone, so the calling test goes on and fails at its own checks.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(DirectoryListing, ListsEntriesInByteOrderOfNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    touch(dir.filePath("b.dll"));
    touch(dir.filePath("B.dll"));
    touch(dir.filePath("a.dll"));
    touch(dir.filePath(QString::fromUtf8("\u00e9.dll"))); // bytes 0xC3 0xA9 sort after ASCII
    ASSERT_TRUE(QDir(dir.path()).mkdir("Sub"));
    // A link to a folder is there to show that the listing follows links when it tells folders
    // from files.
    ASSERT_TRUE(QFile::link(dir.filePath("Sub"), dir.filePath("link")));

    QList<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::listDirectory(QFile::encodeName(dir.path()), entries));
    QList<QByteArray> names;
    QList<QByteArray> folders;
    for (const auto &entry : entries) {
        names.append(entry.name);
        if (entry.isDirectory)
            folders.append(entry.name);
    }
    // Plain byte values decide, not a locale: "." is 0x2E, "B" 0x42, "S" 0x53, "a" 0x61 and the
    // accented letter starts with 0xC3. Capitals therefore come before small letters, and "Sub"
    // before "a.dll".
    EXPECT_EQ(names, (QList<QByteArray>{".", "..", "B.dll", "Sub", "a.dll", "b.dll", "link", "\xc3\xa9.dll"}));
    EXPECT_EQ(folders, (QList<QByteArray>{".", "..", "Sub", "link"}));

    // The list still holds the eight entries of the first call, so this also shows that a failed
    // listing empties it and leaves no stale names to the caller.
    EXPECT_FALSE(platform::listDirectory(QFile::encodeName(dir.filePath("missing")), entries));
    EXPECT_TRUE(entries.isEmpty());
}

TEST(WindowsExecutable, IsAnExistingFolderOrExeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    touch(dir.filePath("Veltra 9.exe"));
    touch(dir.filePath("Setup.EXE"));
    touch(dir.filePath("readme.txt"));
    // The text file gets an execute bit so that its refusal below shows that the name's ending
    // decides and not the mode.
    QFile::setPermissions(dir.filePath("readme.txt"), QFile::ReadOwner | QFile::ExeOwner);

    // The ending counts in either case of letters, and a good name is not enough: Missing.exe is
    // refused because nothing is there. A folder passes whatever its name, while an empty path
    // does not.
    struct Case {
        QString path;
        bool executable;
    } cases[] = {
        {dir.path(), true},
        {dir.filePath("Veltra 9.exe"), true},
        {dir.filePath("Setup.EXE"), true},
        {dir.filePath("readme.txt"), false},
        {dir.filePath("Missing.exe"), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::isWindowsExecutable(c.path), c.executable) << c.path.toStdString();
}

TEST(KnownFolders, CommonProgramFilesComesFromTheEnvironment)
{
    const QByteArray saved = qgetenv("COMMONPROGRAMFILES");
    qputenv("COMMONPROGRAMFILES", "/opt/common files");
    EXPECT_EQ(platform::KnownFolders::commonProgramFiles(), QByteArray("/opt/common files"));
    // Without the variable the answer is empty; no default folder is put in its place.
    qunsetenv("COMMONPROGRAMFILES");
    EXPECT_TRUE(platform::KnownFolders::commonProgramFiles().isEmpty());
    // A null array means the variable was not set before the test, and then it is left unset
    // instead of being set to an empty text.
    if (!saved.isNull())
        qputenv("COMMONPROGRAMFILES", saved);

    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(platform::KnownFolders::applicationData(), dir.path());
    qputenv("XDG_DATA_HOME", savedDataHome);
}

// Only regular files open; a FIFO, a socket, a device or a folder is refused
// without waiting, for reading and for appending alike.
TEST(RegularFile, OpensOnlyRegularFilesAndNeverWaits)
{
    // Opening a FIFO that has nobody at its other end normally blocks, for reading as for writing,
    // so a wrong kind of open would hang this test instead of failing it.
    const Watchdog watchdog("opening FIFOs, sockets and devices");
    QTemporaryDir folder;
    const QString fifo = folder.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = folder.filePath("socket");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The address holds its path in a small fixed array. The copy stops one short of the array's
    // size and always ends with a zero.
    qstrncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof(address.sun_path));
    // Binding is what makes the socket's file in the folder; nothing has to listen or connect for
    // the open to be tried on it.
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    QFile regular(folder.filePath("regular"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.write("text");
    regular.close();

    using platform::FileOpen;
    // The two columns differ for one path alone: a missing file is reported when reading but
    // created when appending. Where the folder is missing too, appending has nowhere to create it
    // and reports Missing as well.
    const struct
    {
        QString path;
        FileOpen reading;
        FileOpen appending;
    } cases[] = {
        {regular.fileName(), FileOpen::Opened, FileOpen::Opened},
        {fifo, FileOpen::NotRegularFile, FileOpen::NotRegularFile},
        {socketPath, FileOpen::NotRegularFile, FileOpen::NotRegularFile},
        {"/dev/null", FileOpen::NotRegularFile, FileOpen::NotRegularFile},
        {folder.path(), FileOpen::NotRegularFile, FileOpen::NotRegularFile},
        {folder.filePath("missing"), FileOpen::Missing, FileOpen::Opened},
        {folder.filePath("no/such/folder"), FileOpen::Missing, FileOpen::Missing},
    };
    for (const auto &c : cases) {
        // Reading has to be tried first: the append below creates the file "missing", and a read
        // after it would find it there.
        QFile reading(c.path);
        EXPECT_EQ(platform::openRegularFile(reading), c.reading) << c.path.toStdString();
        QFile appending(c.path);
        EXPECT_EQ(platform::openRegularFile(appending, QIODevice::WriteOnly | QIODevice::Append), c.appending)
            << c.path.toStdString();
    }
    QFile reading(regular.fileName());
    ASSERT_EQ(platform::openRegularFile(reading), FileOpen::Opened);
    // The text is still whole after the loop opened the same file for writing, so opening to
    // append does not truncate it.
    EXPECT_EQ(reading.readAll(), "text");

    // The open goes through the given call, whose failure is reported as it is.
    QFile failing(regular.fileName());
    EXPECT_EQ(platform::openRegularFile(failing, QIODevice::ReadOnly, [](const char *, int) {
                  errno = EMFILE;
                  return -1;
              }),
              FileOpen::Failed);
    // The reason for the failure reaches the caller through errno, so whatever the routine does
    // after the failed open has to leave errno as it was.
    EXPECT_EQ(errno, EMFILE);
    ::close(listening);
}

namespace {

// Settings of their own folder for each test.
struct ScratchSettingsFolder
{
    // The format and the path are settings of the whole process, not of one object. This has to be
    // built before the SettingsFile that is to use it, and it has to outlive it, as the folder is
    // deleted with it.
    ScratchSettingsFolder()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }
    // QSettings builds this path itself from the organisation and application names, so the tests
    // have to pass "Org" and "App" for it to hold. Tests that write the file directly make the
    // "Org" folder first.
    QString path() const { return folder.filePath(QStringLiteral("Org/App.ini")); }
    QTemporaryDir folder;
};

// Follows links, and gives 0 when there is no file to look at, so callers have to rule out 0
// before they compare two results.
ino_t inodeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Gives the same empty array for an empty file and for one that cannot be opened, so a comparison
// says something only when the expected content is not empty.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One save of Round=round into the scratch folder's settings, by this
// process or by the other user's; whether it was reported saved.
bool saveRoundOnce(const ScratchSettingsFolder &scratch, bool asOtherUser, int round = 1000)
{
    // The default round of 1000 differs from the Round=1 that tests put in the file beforehand.
    // Storing the same value again would write nothing and so would not try a save.
    if (!asOtherUser) {
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Round"), round);
        return settings.sync();
    }
    QProcess process;
    OtherUser::runAs(process);
    // The saver is told the scratch folder by argument, because the QSettings path set in this
    // process does not reach another one.
    process.start(QStringLiteral(QZ_SETTINGS_SAVER_PATH),
                  {scratch.folder.path(), QStringLiteral("once"), QString::number(round)});
    // These checks are EXPECTs because an ASSERT returns without a value, which a function
    // returning bool cannot do.
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // Told apart from an ordinary refusal: 127 means that the save was never tried as the other
    // user, while a test expecting a refused save would otherwise take it for one.
    EXPECT_NE(process.exitCode(), 127) << "the user could not be taken";
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

TEST(SettingsFile, ValuesLongerThanAnySettingReadAsMissing)
{
    const ScratchSettingsFolder scratch;
    const qsizetype cap = platform::SettingsFile::MaxValueLength;
    struct Case
    {
        const char *what;
        QVariant value;
        bool kept;
    };
    // A list is measured by its texts together, not one by one. With a cap of 10 the halves make 5
    // + 5 = 10 and are kept, while 5 + 6 = 11 is too long although each text alone would fit.
    const Case cases[] = {
        {"a text at the cap", QString(cap, u'a'), true},
        {"a text past the cap", QString(cap + 1, u'a'), false},
        {"a list within the cap", QStringList{QString(cap / 2, u'a'), QString(cap / 2, u'b')}, true},
        {"a list past the cap in all", QStringList{QString(cap / 2, u'a'), QString(cap / 2 + 1, u'b')}, false},
        {"a number", 42, true},
    };
    for (const Case &c : cases) {
        {
            // The inner block ends this object, which writes the value out, before a second object
            // reads it. All rows share one key, so each row stores over the one before.
            platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Key"), c.value);
        }
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        // Makes sure that the test works on the scratch file and not on the settings of whoever
        // runs it.
        EXPECT_EQ(settings.fileName(), scratch.path());
        EXPECT_EQ(settings.value(QStringLiteral("Key")).isValid(), c.kept) << c.what;
        if (c.kept) {
            EXPECT_EQ(settings.value(QStringLiteral("Key")).toString(), c.value.toString()) << c.what;
        }
    }
}

TEST(SettingsFile, StoringWhatIsStoredAlreadyWritesNothing)
{
    const ScratchSettingsFolder scratch;
    // An INI file holds text and no types: the number 40 is read back as a text, and a list of one
    // text looks the same as the text alone. Comparing types as well as values would find a change
    // where there is none.
    const QVariantList values = {QStringLiteral("Tolvex QZ"), 40, QStringList{QStringLiteral("one")},
                                 QStringList{QStringLiteral("one"), QStringLiteral("two")}, QStringList()};
    {
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        for (int i = 0; i < values.size(); ++i)
            settings.setValue(QStringLiteral("Key%1").arg(i), values.at(i));
    }
    // The inode shows a rewrite even when the bytes are the same. The old file still exists while
    // its replacement is made, so the two cannot share a number.
    const ino_t written = inodeOf(scratch.path());
    // With no file at all both looks would give 0, and the comparison below would pass without
    // having shown anything.
    ASSERT_NE(written, ino_t(0));
    {
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        for (int i = 0; i < values.size(); ++i)
            settings.setValue(QStringLiteral("Key%1").arg(i), values.at(i));
    }
    EXPECT_EQ(inodeOf(scratch.path()), written) << "a save replaces the file under a new inode";
    {
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        // The counterpart of the check above: one value going from 40 to 41 has to bring a new
        // file, so the unchanged inode was not due to saves that do nothing at all.
        settings.setValue(QStringLiteral("Key1"), 41);
    }
    EXPECT_NE(inodeOf(scratch.path()), written) << "a changed value is saved";
}

TEST(SettingsFile, EmptyValuesWhereNothingIsStoredWriteNothing)
{
    // A missing key reads as empty: storing empty values (a side without
    // MIDI ports, no folder chosen) is no change to save.
    const ScratchSettingsFolder scratch;
    {
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("List"), QStringList());
        settings.setValue(QStringLiteral("Text"), QString());
        // Having nothing to write counts as success, so callers do not see a failure when no file
        // comes of it.
        EXPECT_TRUE(settings.sync());
    }
    EXPECT_FALSE(QFile::exists(scratch.path()));
    {
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        // Zero equals what a missing key converts to, yet it is stored: only empty texts and lists
        // are taken as no change here.
        settings.setValue(QStringLiteral("Number"), 0);
    }
    EXPECT_TRUE(contentOf(scratch.path()).contains("Number=0")) << "a zero is a value";
}

TEST(SettingsFile, AFailedSaveIsReportedAndLeavesTheOldFileWhole)
{
    struct Case
    {
        const char *what;
        qsizetype padding;  // characters in each of 20 new values
        rlim_t room;        // the most a file may hold, as on a full disk
    };
    // The new values alone are past the room in each of the first two rows: 20 values of 20,000
    // characters make 400,000, and 20 of 1,000 make 20,000, against 8,192 bytes. The third row has
    // no limit on the disk and makes 1,200,000 characters.
    const Case cases[] = {
        // Writes of 16 KiB and more pass the toolkit's buffer, and one
        // cut short by the disk is not reported by its save.
        {"a disk full after 8 KiB, values of 20,000 characters", 20000, 8192},
        {"a disk full after 8 KiB, values of 1,000 characters", 1000, 8192},
        {"a file that would grow past the cap", 60000, RLIM_INFINITY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchSettingsFolder scratch;
        {
            platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("WindowX"), 40);
            // About 2,000 bytes of old content fit into the 8 KiB of the limited rows, so it is
            // the new text and not the old that runs out of room.
            settings.setValue(QStringLiteral("Padding"), QString(2000, u'o'));
            ASSERT_TRUE(settings.sync());
        }
        const QByteArray old = contentOf(scratch.path());
        ASSERT_TRUE(old.contains("WindowX=40"));

        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("WindowX"), 70);
        for (int i = 0; i < 20; ++i)
            settings.setValue(QStringLiteral("Padding%1").arg(i), QString(c.padding, u'n'));
        {
            // The limit lasts for this block alone. The first save came before it, and the second
            // try below comes after it, when the room is back.
            const FileSizeLimit fullDisk(c.room);
            ASSERT_TRUE(fullDisk.isActive());
            EXPECT_FALSE(settings.sync());
        }
        EXPECT_EQ(contentOf(scratch.path()), old) << "the old file is kept byte for byte";
        EXPECT_EQ(QDir(QFileInfo(scratch.path()).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("App.ini")})
            << "nothing of the failed save is left beside it";
        // A failed save does not throw away what was set: the value in memory is still the new 70,
        // while the file holds 40.
        EXPECT_EQ(settings.value(QStringLiteral("WindowX")).toInt(), 70) << "still this run's setting";
        // The last row is left out because its values are still too large for a file once the
        // block has ended, so trying again could not succeed.
        if (c.room != RLIM_INFINITY) {
            // No value is set again before this call, so the failed save must have left its
            // changes marked as unsaved.
            EXPECT_TRUE(settings.sync()) << "what failed to save is saved once the disk has room";
            EXPECT_TRUE(contentOf(scratch.path()).contains("WindowX=70"));
        }
    }
}

// A save replaces the file by a rename: it must neither get past a file the
// user made read-only nor leave a file with other permissions than it had.
TEST(SettingsFile, ASaveRespectsTheFilesPermissions)
{
    const ScratchSettingsFolder scratch;
    {
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("WindowX"), 40);
        ASSERT_TRUE(settings.sync());
    }
    // This is mode 0644. A replacement made as a private file and renamed as it is would lose the
    // read bits of group and others.
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(scratch.path(), shared));
    {
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("WindowX"), 50);
        ASSERT_TRUE(settings.sync());
    }
    EXPECT_TRUE(contentOf(scratch.path()).contains("WindowX=50"));
    // The owner's, group's and others' bits; the toolkit adds the user's.
    const QFile::Permissions bits = QFile::Permissions::fromInt(0x7077);
    // Mode 0644 is 0x6044 in these flags. For a file of the user's own the toolkit reports 0x6644,
    // and the mask takes the middle 0x0600 away again.
    EXPECT_EQ(QFile::permissions(scratch.path()) & bits, shared);

    const QByteArray old = contentOf(scratch.path());
    const ReadOnlyFile readOnly(scratch.path());
    // Root may write a file whatever its mode bits say, so the helper is asked whether the file
    // really is read-only. The first half of the test has already been checked when the rest is
    // skipped.
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "this file system keeps no read-only file from root";
    platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("WindowX"), 60);
    EXPECT_FALSE(settings.sync());
    EXPECT_EQ(contentOf(scratch.path()), old);
    EXPECT_EQ(QDir(QFileInfo(scratch.path()).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("App.ini")});
}

// A save puts a new file in the old one's place: the old file's mode and
// owner decide whether it may, and the new file takes both exactly. A file
// whose owner has no write bit is read-only whoever saves, root included;
// root keeps a user's file that user's; an ordinary user never takes over
// another's file, even one that all may write.
TEST(SettingsFile, AReplacedFileKeepsItsModeAndOwner)
{
    if (!OtherUser::available())
        GTEST_SKIP() << "files of other owners need root";
    for (const OtherUser::Saver &saver : OtherUser::savers) {
        for (const mode_t mode : OtherUser::savedOverModes) {
            // The same value is used twice: applied to the file before the save, and compared with
            // the file after it.
            const FileAttributes before{mode, saver.owner, saver.group};
            SCOPED_TRACE(::testing::Message() << saver.who << ", " << before);
            const ScratchSettingsFolder scratch;
            const QString folder = QFileInfo(scratch.path()).path();
            ASSERT_TRUE(QDir().mkpath(folder));
            // The user may reach the folder and make files in it.
            ASSERT_EQ(::chmod(QFile::encodeName(scratch.folder.path()).constData(), 0755), 0);
            // The mode is set by a call of its own because the umask would have cut it down when
            // the folder was made. The folder is open to all so that a refusal below comes from
            // the file's mode or owner and not from the folder.
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
            {
                QFile file(scratch.path());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("[General]\nRound=1\n");
            }
            ASSERT_TRUE(before.applyTo(scratch.path()));
            const QByteArray old = contentOf(scratch.path());

            const bool saved = saveRoundOnce(scratch, saver.asOtherUser);
            // The owner's write bit is the one that counts. A mode of 0466 lets group and others
            // write, but 0466 & 0200 is 0, so the save is refused; 0644 & 0200 is not 0, and then
            // the saver decides.
            const bool writable = (mode & S_IWUSR) && saver.ownFile;
            EXPECT_EQ(saved, writable);
            if (writable) {
                EXPECT_TRUE(contentOf(scratch.path()).contains("Round=1000"));
            } else {
                EXPECT_EQ(contentOf(scratch.path()), old) << "the file is left byte for byte";
            }
            // Checked for both outcomes: a refused save leaves the old file as it was, and a
            // finished one has to give the new file the same mode, owner and group.
            EXPECT_EQ(FileAttributes::of(scratch.path()), before);
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("App.ini")})
                << "nothing of the save is left beside the file";
        }
    }
}

// The access list and the other extended attributes the user set on the
// file go to the new one; a folder that gives new files its own group, or
// one the user may write but not list, takes a save that is then reported
// as done. The second save of a row replaces the file the first one made.
TEST(SettingsFile, ASaveKeepsTheAccessListAndIsDoneOnceRenamed)
{
    if (!OtherUser::available())
        GTEST_SKIP() << "files of other owners need root";
    constexpr gid_t staff = 50;
    struct Case
    {
        const char *what;
        bool asOtherUser;
        // The set-group bit in 02777 makes files created in the folder take its group. In 0300 the
        // user may create and rename entries but has no read bit, so opening the folder itself for
        // reading fails for them.
        mode_t folderMode; // the settings' own folder
        uid_t folderOwner;
        gid_t folderGroup;
        bool accessList; // the file is there first, with an entry for another user
        bool folderDefaultList = false; // the file is there first, without a list, in a folder with a default one
    };
    const Case cases[] = {
        {"root over a user's file with an access list", false, 0777, 0, 0, true},
        {"a user over their own file with an access list", true, 0777, 0, 0, true},
        {"a user in a folder that gives new files its group", true, 02777, 0, staff, false},
        {"a user in their own folder they may write but not list", true, 0300, OtherUser::uid, OtherUser::gid, false},
        {"root over a user's file without a list in a folder with a default list", false, 0777, 0, 0, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchSettingsFolder scratch;
        const QByteArray folder = QFile::encodeName(QFileInfo(scratch.path()).path());
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
        ASSERT_EQ(::chmod(QFile::encodeName(scratch.folder.path()).constData(), 0755), 0);
        FileAttributes before;
        if (c.accessList || c.folderDefaultList) {
            {
                QFile file(scratch.path());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("[General]\nRound=1\n");
            }
            // Both kinds of file reach 0660 by different ways. The one with a list starts at 0600,
            // and its rw- entry for another user raises the mask that is shown as the group bits;
            // the one without a list is given 0660 outright.
            const FileAttributes owned{mode_t(c.accessList ? 0600 : 0660), c.asOtherUser ? OtherUser::uid : 4242,
                                       c.asOtherUser ? OtherUser::gid : 4243};
            ASSERT_TRUE(owned.applyTo(scratch.path()));
            if (c.accessList) {
                ASSERT_TRUE(FileAttributes::addAccessEntry(scratch.path(), QStringLiteral("u:bin:rw-")));
            }
            // The default list is added once the file exists, so the old file has no list of its
            // own. The file a save creates does inherit one, and it has to be gone again for the
            // comparison below to hold.
            if (c.folderDefaultList) {
                ASSERT_TRUE(FileAttributes::addFolderDefaultEntry(QFile::decodeName(folder), QStringLiteral("u:bin:rw-")));
            }
            before = FileAttributes::of(scratch.path());
            ASSERT_EQ(before.mode, mode_t(0660)) << "with a list, the group bits are its mask";
        }
        ASSERT_EQ(::chown(folder.constData(), c.folderOwner, c.folderGroup), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);

        // The rounds are 1001 and 1002, as storing an equal value a second time would write
        // nothing and leave the second save untried.
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(::testing::Message() << "save " << save);
            EXPECT_TRUE(saveRoundOnce(scratch, c.asOtherUser, 1000 + save));
            EXPECT_TRUE(contentOf(scratch.path()).contains(QByteArray("Round=") + QByteArray::number(1000 + save)));
            if (c.accessList || c.folderDefaultList) {
                // The first save could pass by luck of how the old file was prepared; the second
                // starts from a file that a save made itself and has to end with the same
                // attributes.
                EXPECT_EQ(FileAttributes::of(scratch.path()), before);
            } else {
                // These rows start without a file, so there is no old group to keep. The new
                // file's group comes from the set-group folder in one row and from the saving user
                // in the other.
                EXPECT_EQ(FileAttributes::of(scratch.path()).group, c.folderGroup == staff ? staff : OtherUser::gid);
            }
        }
        EXPECT_EQ(QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("App.ini")})
            << "nothing of the saves is left beside the file";
    }
}

// Through a link the file it leads to is what a save replaces or refuses;
// the link stays a link, also one that has come to lead nowhere since the
// settings were read, where no file is made.
TEST(SettingsFile, ALinkedFileIsReplacedOrRefusedByItsOwnMode)
{
    {
        SCOPED_TRACE("a link that leads nowhere");
        const ScratchSettingsFolder scratch;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(scratch.path()).path()));
        const QString target = scratch.folder.filePath(QStringLiteral("elsewhere.ini"));
        ASSERT_TRUE(QFile::link(target, scratch.path()));
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[General]\nRound=1\n");
        }
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        // The settings are opened while the target still exists and count as usable. Removing it
        // only now makes the link lead nowhere between the reading and the save.
        ASSERT_EQ(settings.state(), platform::SettingsFile::State::Usable);
        ASSERT_TRUE(QFile::remove(target));
        settings.setValue(QStringLiteral("Round"), 1000);
        EXPECT_FALSE(settings.sync());
        EXPECT_TRUE(QFileInfo(scratch.path()).isSymLink());
        // Opening a dangling link to create a file would make one where the link points, so the
        // save has to notice this and refuse.
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    for (const mode_t mode : {mode_t(0444), mode_t(0640)}) {
        SCOPED_TRACE(::testing::Message() << std::oct << mode);
        const ScratchSettingsFolder scratch;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(scratch.path()).path()));
        // The target lies outside the folder of the link, so a save that took the link's own place
        // for the file's would leave the target unchanged.
        const QString target = scratch.folder.filePath(QStringLiteral("elsewhere.ini"));
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[General]\nRound=1\n");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        ASSERT_TRUE(QFile::link(target, scratch.path()));
        const QByteArray old = contentOf(target);

        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Round"), 1000);
        // Worked through, 0444 & 0200 is 0 and the save is refused, while 0640 & 0200 is not 0 and
        // it goes through. The bits are the target's; those of the link play no part.
        EXPECT_EQ(settings.sync(), bool(mode & S_IWUSR));
        // A rename onto the link's own name would put a regular file there, and the target would
        // quietly stop being the settings file.
        EXPECT_TRUE(QFileInfo(scratch.path()).isSymLink());
        if (mode & S_IWUSR) {
            EXPECT_TRUE(contentOf(target).contains("Round=1000"));
        } else {
            EXPECT_EQ(contentOf(target), old);
        }
        EXPECT_EQ(FileAttributes::of(target).mode, mode);
    }
}

// A save makes its new text in a folder of its own beside the file: it
// needs no usable TMPDIR, and leaves nothing beside the file. Run by an
// ordinary user (root may write anywhere, "/" among the places a missing
// TMPDIR led to).
TEST(SettingsFile, ASaveNeedsNoTemporaryFolder)
{
    enum class Temporary { Missing, RegularFile, NotWritable };
    struct Case
    {
        const char *what;
        Temporary temporary;
    };
    const Case cases[] = {
        {"TMPDIR names nothing", Temporary::Missing},
        {"TMPDIR names a regular file", Temporary::RegularFile},
        {"TMPDIR names a folder the user may not write", Temporary::NotWritable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchSettingsFolder scratch;
        const QString folder = QFileInfo(scratch.path()).path();
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            QFile file(scratch.path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[General]\nKept=1\n");
        }
        // The first case creates nothing under this name, so TMPDIR then points at a path that
        // does not exist.
        const QString temporary = scratch.folder.filePath(QStringLiteral("temporary"));
        if (c.temporary == Temporary::RegularFile)
            touch(temporary);
        if (c.temporary == Temporary::NotWritable) {
            // Read and search for everyone and write for no one, so the folder can be entered but
            // no file can be made in it.
            ASSERT_TRUE(QDir().mkdir(temporary, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                    | QFile::ReadOther | QFile::ExeOther));
        }

        QProcess saver;
        // Started as root, the test hands the folder and the file to the other user and saves as
        // them. Otherwise the saver runs as whoever runs the test.
        if (OtherUser::available()) {
            ASSERT_EQ(::chmod(QFile::encodeName(scratch.folder.path()).constData(), 0755), 0);
            for (const QString &own : {folder, scratch.path()})
                ASSERT_EQ(::chown(QFile::encodeName(own).constData(), OtherUser::uid, OtherUser::gid), 0);
            OtherUser::runAs(saver);
        }
        // The given environment replaces the child's whole environment, so it starts as a copy of
        // this process's with one variable changed. The test process keeps its own TMPDIR, which
        // its temporary folders need.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        saver.setProcessEnvironment(environment);
        saver.start(QStringLiteral(QZ_SETTINGS_SAVER_PATH), {scratch.folder.path(), QStringLiteral("once")});
        ASSERT_TRUE(saver.waitForFinished(20000));
        ASSERT_EQ(saver.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(saver.exitCode(), 0) << saver.readAllStandardOutput().constData();
        const QByteArray saved = contentOf(scratch.path());
        EXPECT_TRUE(saved.contains("Round=1000")) << saved.constData();
        // The setting that was there before has to come through the save, which shows that the new
        // text was built from the old file and not from the new value alone.
        EXPECT_TRUE(saved.contains("Kept=1")) << saved.constData();
        // Folders are listed as well as files here, because the folder in which the save made its
        // text has to be gone too.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("App.ini")})
            << "nothing of the save is left beside the file";
    }
}

// The names a save gives its new files, and only those, are what a later
// start takes for a save's leftovers.
TEST(FileReplacement, TellsTheNamesOfItsTemporaries)
{
    const QString settings = QStringLiteral("QZ Editor.conf");
    // A temporary name is the file's own name, a dot, six letters or digits and ".tmp", with
    // nothing after it. "aB3xY" has five characters and is refused, and "EditorXconf" shows that
    // the dot in the file's name stands for itself and not for any character, as it would in an
    // unescaped pattern.
    struct Case { const char *name; bool temporary; } cases[] = {
        {"QZ Editor.conf.aB3xY9.tmp", true},
        {"QZ Editor.conf.aB3xY9.tmp.lock", false},
        {"QZ Editor.conf.aB3xY9.tmp.Zz0011", false},
        {"QZ Editor.conf", false},
        {"QZ Editor.conf.lock", false},
        {"QZ Editor.conf.aB3xY9", false},
        {"QZ Editor.conf.aB3xY.tmp", false},
        {"QZ Editor.conf.aB3xY9.tmp~", false},
        {"Other.conf.aB3xY9.tmp", false},
        {"QZ EditorXconf.aB3xY9.tmp", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::FileReplacement::isTemporaryName(QString::fromUtf8(c.name), settings), c.temporary) << c.name;
}
