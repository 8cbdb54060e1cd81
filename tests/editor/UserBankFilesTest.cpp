// The user banks' files without any window: names, writes over existing
// banks, every way a write can fail, and a save killed half-way, with real
// files in temporary folders.
#include "device/api/memAPI.h"
#include "editor/files/BankFacts.h"
#include "editor/files/LeftoverTemporaries.h"
#include "editor/files/BankLoader.h"
#include "editor/files/UserBankFiles.h"
#include "platform/FileReplacement.h"
#include "tests/support/FailingFileOperations.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FileAttributes.h"
#include "tests/support/OtherUser.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using BankFacts::bankItem;
using namespace Qt::StringLiterals;

// The text that the failure rows below expect for a failed sync, a failed rename and a folder that
// is not there. It is compared whole, so a change of wording in the program has to be made here
// too.
const QString WriteFailed = QStringLiteral("Failed in the file writing.");
// Anchored at both ends, with lower-case hex digits in groups of 8, 4, 4, 4 and 12 inside the
// braces. A name with anything before or after this form does not match, which is how the test of
// a killed save tells finished bank files from temporaries.
const QRegularExpression UserBankFileName(
    QStringLiteral("^UserBank\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}\\.xml$"));

// Gives the bytes of a file, or an empty array when the path is empty or the file cannot be
// opened. An absent file and an empty one therefore look the same here; tests that need the
// difference check existence or count the folder's entries.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file of a folder with its contents.
QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden entries are listed too, so a temporary whose name starts with a dot also shows when
    // two of these maps are compared. Subfolders are left out and not descended into.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(name, readFile(dir.filePath(name)));
    return files;
}

// Reads the name from the memory image only. To learn what a file holds, readBack first loads it
// into another image and then asks this function.
QString templateName(const memAPI &api, int bank, int templ = 0)
{
    return api.stringValue(MemAddress(bank, templ, MemAddress::TemplateNameItem, -1));
}

// Each memory image made in these tests passes through here before a bank in it is used. The banks
// below FirstUserBank have to be there first, since user banks are numbered from that point on.
void ensureFixedBanks(memAPI &api)
{
    BankLoader(api, {}).ensureFixedBanks();
}

// A user bank with its file, named so.
int addUserBank(UserBankFiles &files, const QString &name)
{
    // Two writes happen here: createBank makes the file under a default name, then renameBank
    // writes the wanted one. Only WriteFailed counts as an error, because asking for the name the
    // bank already has is legitimate: the rows below that want "no title" and then "no title_2"
    // get these from createBank itself, and the rename returns Unchanged.
    QString error;
    const int bank = files.createBank(&error);
    EXPECT_GE(bank, BankFacts::FirstUserBank) << qPrintable(error);
    EXPECT_NE(files.renameBank(bank, name, &error), UserBankFiles::Rename::WriteFailed) << qPrintable(error);
    return bank;
}

// A fresh memory image that reads the bank file back: its name and the
// name of its first template.
struct FileContents
{
    // Tells whether loadBankFile accepted the file. The two names are read whatever it returned,
    // so after a failed load they are simply what bank 3 of the fresh image then holds.
    bool loaded = false;
    QString name;
    QString firstTemplate;
};

// What a save by the other user's bank saver (its arguments) reported.
struct SaveOutcome
{
    bool saved = false;
    QString error;
};

// Runs the save in a process of its own, so that the whole save happens under the other user's
// rights and the test keeps its own. The save counts as done only with a normal exit and exit code
// 0; what the process wrote to standard error becomes the error text.
SaveOutcome saveAsOtherUser(const QStringList &arguments)
{
    QProcess process;
    // This has to come before start, as it sets up under which user the process will run. Exit
    // code 127 is checked for separately below, so that a failed change of user is not mistaken
    // for a refused save.
    OtherUser::runAs(process);
    process.start(QStringLiteral(QZ_BANK_SAVE_LOOP_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 127) << "the user could not be taken";
    // The text is trimmed because the callers compare it for equality with the program's message,
    // and a line end printed after it would make them differ.
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
}

// Loads the file into bank 3 of a new image, one of the fixed banks, so the image under test is
// not touched. What comes back is then what the file holds, and not what the tested image still
// has in memory.
FileContents readBack(const QString &path)
{
    memAPI api;
    ensureFixedBanks(api);
    FileContents read;
    read.loaded = api.loadBankFile(3, path);
    read.name = BankFacts::bankName(api, 3);
    read.firstTemplate = templateName(api, 3);
    return read;
}

// Gives each test one memory image, one folder for the user banks' own files and a second folder
// for files imported from or exported to. The tests change the image directly or through files,
// then look at the image and at the disk separately.
class UserBankFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a folder that could not be
        // made is reported as that and not as a row of failed writes.
        ASSERT_TRUE(data.isValid());
        ensureFixedBanks(api);
    }

    int userBank(const QString &name) { return addUserBank(files, name); }

    // A bank file outside the data folder, as another program left it.
    QString outsideFile(const QString &name)
    {
        // The counter gives each call its own path, "outside 0.xml", then "outside 1.xml", so a
        // test can hold several such files at once without one being written over another.
        const QString path = outside.filePath(QStringLiteral("outside %1.xml").arg(outsideCount++));
        // The bank is made in a separate image, so the name set for bank 3 here does not show in
        // the image the test works on.
        memAPI other;
        ensureFixedBanks(other);
        other.setStringValue(bankItem(3, MemAddress::BankNameItem), name);
        EXPECT_TRUE(other.saveBankFile(3, path));
        return path;
    }

    QString fileName(int bank) const { return BankFacts::fileName(api, bank); }
    // The flag belongs to bank 0, the one being edited: it is 1 once a value was changed and 0
    // again after bank 0 was saved to a user bank or marked as saved.
    int editFlag() const { return api.valueCell(bankItem(0, MemAddress::EditFlagItem))->value(); }
    // Changes the first template's name, which serves as the mark looked for in the files later,
    // and makes sure the change raised the edit flag. Without that check a later test for flag 0
    // could pass though nothing had been edited. The assertion ends only this helper, not the test
    // that calls it.
    void editBankZero(const QString &firstTemplate)
    {
        api.setStringValue(MemAddress(0, 0, MemAddress::TemplateNameItem, -1), firstTemplate);
        ASSERT_EQ(editFlag(), 1);
    }

    QTemporaryDir data;
    QTemporaryDir outside;
    int outsideCount = 0;
    memAPI api;
    // Declared after the folder and the image because its initialiser uses both: members are built
    // in the order of declaration and destroyed in reverse, so this one also goes before what it
    // was built on.
    UserBankFiles files{api, data.path()};
};

} // namespace

// A bank added by New, Import or Duplicate takes a name no other user bank
// has and a file of its own in the data folder, which reads back the same.
TEST_F(UserBankFilesTest, NewBanksGetUniqueNamesAndFilesOfTheirOwn)
{
    enum class Op { Create, Import, Duplicate };
    // The existing banks are made first, in the order listed. The given name is that of the bank
    // in the imported file or of the bank to duplicate; for Create it is not used.
    struct Case { const char *what; QStringList existing; Op op; QString given; QString expected; };
    // In the rows with long names the suffix "_2" leaves 16 UTF-16 units for the name, 18
    // together. After 15 letters an emoji fills units 16 and 17, so the cut would split it and the
    // whole pair goes. After 14 letters it fills 15 and 16 and stays. An "e" at 16 with its accent
    // at 17 goes with the accent. In the joined sequence a cut at 16 would fall after the first
    // figure, so the whole sequence goes and 14 letters remain.
    const Case cases[] = {
        {"a new bank takes the default name", {}, Op::Create, "", "no title"},
        {"the default name made unique", {"no title"}, Op::Create, "", "no title_2"},
        {"the next free number", {"no title", "no title_2"}, Op::Create, "", "no title_3"},
        {"names that differ in case are different", {"No Title"}, Op::Create, "", "no title"},
        {"an imported bank keeps a free name", {"Keys"}, Op::Import, "Pads", "Pads"},
        {"an imported name that is taken", {"Keys"}, Op::Import, "Keys", "Keys_2"},
        {"a nameless import takes the default name", {"Keys"}, Op::Import, "", "no title"},
        {"a nameless import, default name taken", {"no title"}, Op::Import, "", "no title_2"},
        {"a full-length name is cut for its number", {"ABCDEFGHIJKLMNOPQR"}, Op::Import, "ABCDEFGHIJKLMNOPQR",
         "ABCDEFGHIJKLMNOP_2"},
        // The name gives way to the number by whole characters.
        {"a pair the number would cut in two", {u"ABCDEFGHIJKLMNO\U0001F600xyz"_s}, Op::Import,
         u"ABCDEFGHIJKLMNO\U0001F600xyz"_s, "ABCDEFGHIJKLMNO_2"},
        {"a pair just before the cut", {u"ABCDEFGHIJKLMN\U0001F600xyz"_s}, Op::Import,
         u"ABCDEFGHIJKLMN\U0001F600xyz"_s, u"ABCDEFGHIJKLMN\U0001F600_2"_s},
        {"a combining mark the number would part from its letter", {u"ABCDEFGHIJKLMNOe\u0301xyz"_s},
         Op::Import, u"ABCDEFGHIJKLMNOe\u0301xyz"_s, "ABCDEFGHIJKLMNO_2"},
        {"an emoji sequence joined by ZWJ",
         {u"ABCDEFGHIJKLMN\U0001F468\u200D\U0001F469\u200D\U0001F467"_s}, Op::Import,
         u"ABCDEFGHIJKLMN\U0001F468\u200D\U0001F469\u200D\U0001F467"_s, "ABCDEFGHIJKLMN_2"},
        {"a duplicate of a name with a pair", {u"ABCDEFGHIJKLMNO\U0001F600xyz"_s}, Op::Duplicate,
         u"ABCDEFGHIJKLMNO\U0001F600xyz"_s, "ABCDEFGHIJKLMNO_2"},
        {"a duplicate", {"Keys"}, Op::Duplicate, "Keys", "Keys_2"},
        {"a duplicate with its first number taken", {"Keys", "Keys_2"}, Op::Duplicate, "Keys", "Keys_3"},
    };
    for (const Case &c : cases) {
        // Image and folder are new for each row, as banks left by an earlier row would take names
        // and change both the expected number and the count of files.
        memAPI fresh;
        ensureFixedBanks(fresh);
        QTemporaryDir folder;
        UserBankFiles bankFiles(fresh, folder.path());
        QString error;
        QMap<int, QByteArray> before;
        for (const QString &name : c.existing) {
            const int bank = addUserBank(bankFiles, name);
            // Read after addUserBank has returned, hence after its rename was written. The bytes
            // are kept by bank number and compared again once the operation is done.
            before.insert(bank, readFile(BankFacts::fileName(fresh, bank)));
        }
        // For Create and Duplicate the path stays empty. readFile gives an empty array for it both
        // here and after the operation, so the comparison of the imported file holds for these
        // rows as well.
        const QString imported = c.op == Op::Import ? outsideFile(c.given) : QString();
        const QByteArray importedBytes = readFile(imported);

        int bank = -1;
        switch (c.op) {
        case Op::Create:
            bank = bankFiles.createBank(&error);
            break;
        case Op::Import:
            bank = bankFiles.importBank(imported, &error);
            break;
        case Op::Duplicate:
            // The source is looked up by name, because several banks may exist in a row: with
            // "Keys" and "Keys_2" present it is "Keys" that is duplicated, and the copy has to
            // become "Keys_3".
            bank = bankFiles.duplicateBank(BankFacts::findUserBank(fresh, c.given), &error);
            break;
        }

        // Fatal, since the lines after it use the number to ask for the bank's name and file,
        // which a failed operation does not supply.
        ASSERT_GE(bank, BankFacts::FirstUserBank) << c.what << ": " << qPrintable(error);
        EXPECT_EQ(BankFacts::bankName(fresh, bank), c.expected) << c.what;
        EXPECT_TRUE(BankFacts::isAvailable(fresh, bank)) << c.what;
        const QFileInfo file(BankFacts::fileName(fresh, bank));
        EXPECT_EQ(file.absolutePath(), QDir(folder.path()).absolutePath()) << c.what;
        EXPECT_TRUE(UserBankFileName.match(file.fileName()).hasMatch()) << c.what << ": " << qPrintable(file.fileName());
        EXPECT_EQ(readBack(file.filePath()).name, c.expected) << c.what;
        // These three bytes are U+FFFD in UTF-8, the character an encoder writes in place of half
        // a surrogate pair. Finding them would mean that a name was cut inside a pair before it
        // reached the file.
        EXPECT_FALSE(readFile(file.filePath()).contains("\xEF\xBF\xBD")) << c.what << ": no replacement mark";
        // Nothing else was written: not the banks there were, not the imported file.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(readFile(BankFacts::fileName(fresh, it.key())), it.value()) << c.what;
        EXPECT_EQ(readFile(imported), importedBytes) << c.what;
        // One file more than before, hidden ones counted, so a temporary left behind by the write
        // fails the row too.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), c.existing.size() + 1) << c.what;
    }
}

// Save As over a user bank and Save of the bank bank 0 was opened from:
// bank 0's contents reach that bank and its file, bank 0 stands for it and
// counts as saved; the other banks' files stay as they were.
TEST_F(UserBankFilesTest, BankZeroIsWrittenOverAUserBankAndLaterSavedToIt)
{
    const int keys = userBank(QStringLiteral("Keys"));
    const int pads = userBank(QStringLiteral("Pads"));
    // This bank takes no part in the saves below. Its bytes are compared after both writes to the
    // other bank, to show that neither of them reached the wrong file.
    const QByteArray keysFile = readFile(fileName(keys));

    editBankZero(QStringLiteral("Live"));
    QString error;
    ASSERT_TRUE(files.overwriteWithCurrent(pads, QStringLiteral("Pads"), &error)) << qPrintable(error);
    EXPECT_EQ(fileName(0), fileName(pads));
    EXPECT_EQ(BankFacts::bankName(api, 0), "Pads");
    EXPECT_EQ(editFlag(), 0);
    // Memory and file are checked apart: this line reads the user bank in the running image, the
    // next one loads its file into a new image. A save that updated only one of the two would pass
    // one check and fail the other.
    EXPECT_EQ(templateName(api, pads), "Live");
    EXPECT_EQ(readBack(fileName(pads)).firstTemplate, "Live");
    EXPECT_EQ(readBack(fileName(pads)).name, "Pads");

    editBankZero(QStringLiteral("Later"));
    ASSERT_TRUE(files.saveCurrentToSource(pads, &error)) << qPrintable(error);
    EXPECT_EQ(editFlag(), 0);
    EXPECT_EQ(readBack(fileName(pads)).firstTemplate, "Later");
    EXPECT_EQ(readFile(fileName(keys)), keysFile);

    // Kept as a new bank, bank 0 stands for it once the caller says so.
    editBankZero(QStringLiteral("New"));
    const int added = files.saveCurrentAsNewBank(QStringLiteral("Fresh"), &error);
    ASSERT_GE(added, BankFacts::FirstUserBank) << qPrintable(error);
    EXPECT_EQ(readBack(fileName(added)).firstTemplate, "New");
    // Keeping bank 0 as a new bank does not by itself change what bank 0 stands for: it still has
    // the file name of "Pads" here. Only markCurrentSavedAs moves it to the new bank and clears
    // the edit flag.
    EXPECT_NE(fileName(0), fileName(added));
    files.markCurrentSavedAs(added);
    EXPECT_EQ(fileName(0), fileName(added));
    EXPECT_EQ(editFlag(), 0);
}

TEST_F(UserBankFilesTest, RenamingWritesTheNewNameUnlessAnotherUserBankHasIt)
{
    using R = UserBankFiles::Rename;
    const int keys = userBank(QStringLiteral("Keys"));
    userBank(QStringLiteral("Pads"));
    // Made and then deleted, so that one row can show that the name of a deleted bank is free
    // again.
    const int gone = userBank(QStringLiteral("Gone"));
    QString error;
    ASSERT_TRUE(files.deleteBank(gone, &error)) << qPrintable(error);

    struct Case { const char *what; QString name; R result; QString kept; };
    // Only an exact match with another available user bank is refused: "Pads" is taken, "PADS" is
    // not, and neither is the name of fixed bank 3. An empty name and the bank's own name leave
    // everything as it is and return Unchanged.
    const Case cases[] = {
        {"a new name", "Drums", R::Renamed, "Drums"},
        {"another user bank's name", "Pads", R::NameTaken, "Keys"},
        {"its own name", "Keys", R::Unchanged, "Keys"},
        {"an empty name", "", R::Unchanged, "Keys"},
        {"another bank's name in other letter case", "PADS", R::Renamed, "PADS"},
        {"a deleted bank's name", "Gone", R::Renamed, "Gone"},
        {"a fixed bank's name", BankFacts::bankName(api, 3), R::Renamed, BankFacts::bankName(api, 3)},
    };
    for (const Case &c : cases) {
        // Puts the name back before each row. The result is not looked at, as it is Renamed after
        // a row that changed the name and Unchanged after one that did not; the assertion on the
        // name covers both.
        files.renameBank(keys, QStringLiteral("Keys"), &error);
        ASSERT_EQ(BankFacts::bankName(api, keys), "Keys");
        EXPECT_EQ(files.renameBank(keys, c.name, &error), c.result) << c.what;
        EXPECT_EQ(BankFacts::bankName(api, keys), c.kept) << c.what;
        // The file is read for refused names as well, so a rename that wrote first and compared
        // afterwards would be noticed.
        EXPECT_EQ(readBack(fileName(keys)).name, c.kept) << c.what;
    }
}

TEST_F(UserBankFilesTest, DeletingTakesTheFileAwayOrSaysWhyNot)
{
    QString error;
    const int keys = userBank(QStringLiteral("Keys"));
    const QString keysFile = fileName(keys);
    EXPECT_TRUE(files.deleteBank(keys, &error));
    EXPECT_FALSE(BankFacts::isAvailable(api, keys));
    EXPECT_FALSE(QFile::exists(keysFile));

    const int missing = userBank(QStringLiteral("Missing"));
    // The file is taken away behind the program's back. Deleting the bank has reached its aim in
    // that case, so it returns true.
    ASSERT_TRUE(QFile::remove(fileName(missing)));
    EXPECT_TRUE(files.deleteBank(missing, &error)) << "a file already gone is no failure";

    // A folder where the file was: it cannot be removed as a file.
    const int stuck = userBank(QStringLiteral("Stuck"));
    const QString stuckFile = fileName(stuck);
    ASSERT_TRUE(QFile::remove(stuckFile));
    // The subfolder keeps the folder from being empty, so it can be removed neither as a file nor
    // as an empty folder. The deletion then has to fail, whichever user runs the test.
    ASSERT_TRUE(QDir().mkpath(stuckFile + QStringLiteral("/inside")));
    EXPECT_FALSE(files.deleteBank(stuck, &error));
    EXPECT_EQ(error, QStringLiteral("The bank file %1 could not be deleted.").arg(stuckFile));
    EXPECT_TRUE(BankFacts::isAvailable(api, stuck)) << "the bank stays with its file";

    for (int fixed = 0; fixed < BankFacts::FirstUserBank; ++fixed) {
        const bool available = BankFacts::isAvailable(api, fixed);
        // The text is set beforehand so that the check below proves that deleteBank clears it. A
        // fixed bank is refused with false and an empty text, which a caller can tell from a
        // failed deletion, where the text names the file.
        error = QStringLiteral("unchanged");
        EXPECT_FALSE(files.deleteBank(fixed, &error)) << fixed;
        EXPECT_TRUE(error.isEmpty()) << fixed;
        EXPECT_EQ(BankFacts::isAvailable(api, fixed), available) << fixed;
    }
}

// Every write through the class under every way it can fail: the failure
// is returned with its text, the folder keeps exactly the files it had with
// their contents, a bank added for the write is left unavailable, and bank 0
// keeps its name and file name and still counts as edited.
TEST_F(UserBankFilesTest, EveryFailedWriteIsReportedAndChangesNoFile)
{
    // Sync and Claim make the file operations fail at the sync or at the rename that gives the
    // file its name. NoFolder uses a second UserBankFiles whose folder does not exist. With None
    // the file operations work, and the failure comes from the row's own path.
    enum class Fault { None, Sync, Claim, NoFolder };
    using Act = std::function<bool(UserBankFiles &, QString *)>;
    const int keys = userBank(QStringLiteral("Keys"));
    const int pads = userBank(QStringLiteral("Pads"));
    const QString importable = outsideFile(QStringLiteral("Imported"));
    const QString absent = outside.filePath(QStringLiteral("absent.xml"));
    // What is there but is no regular file; the FIFO must never be waited on.
    const QString fifo = outside.filePath(QStringLiteral("fifo.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const QString device = QStringLiteral("/dev/null");
    const QString folder = outside.filePath(QStringLiteral("folder.xml"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString notRegular = QStringLiteral("The bank file %1 is not a regular file. The bank cannot be imported from it.");
    // A file there that the user may not read; root reads any, so root's run
    // reads it as another user.
    const QString unreadable = outsideFile(QStringLiteral("Unreadable"));
    // With only the owner's write bit set, even the owner cannot open the file for reading. Root
    // is not bound by the bits, which is why the act for this file goes through the helper below.
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
    // Runs the act with another effective user when the test runs as root, and as it is otherwise.
    // The real user stays root, which is what allows the change back. Without that change the
    // later rows would run under the other user too and fail for reasons of their own.
    const auto asUserWithoutReadRight = [](const std::function<bool()> &act) {
        if (::geteuid() != 0)
            return act();
        EXPECT_EQ(::seteuid(OtherUser::uid), 0);
        const bool result = act();
        EXPECT_EQ(::seteuid(0), 0);
        return result;
    };
    // The methods that add a bank return its number, or a negative one on failure. This turns the
    // number into the same yes or no that the other methods return, so one table can hold them
    // all.
    auto added = [](int bank) { return bank >= 0; };

    // Where addsBank is set, the failed act still leaves one more bank in memory, which must then
    // be unavailable. The error is the full text the user would see, with the path already filled
    // in.
    struct Case { const char *what; Fault fault; Act act; bool addsBank; QString error; };
    const Case cases[] = {
        {"new bank, sync fails", Fault::Sync, [&](UserBankFiles &f, QString *e) { return added(f.createBank(e)); },
         true, WriteFailed},
        {"new bank, name cannot be claimed", Fault::Claim,
         [&](UserBankFiles &f, QString *e) { return added(f.createBank(e)); }, true, WriteFailed},
        {"new bank, data folder gone", Fault::NoFolder,
         [&](UserBankFiles &f, QString *e) { return added(f.createBank(e)); }, true, WriteFailed},
        {"import, sync fails", Fault::Sync,
         [&](UserBankFiles &f, QString *e) { return added(f.importBank(importable, e)); }, true, WriteFailed},
        {"import of a file that is not there", Fault::None,
         [&](UserBankFiles &f, QString *e) { return added(f.importBank(absent, e)); }, true, "File is not found."},
        {"import of a file that cannot be read", Fault::None,
         [&](UserBankFiles &f, QString *e) {
             return asUserWithoutReadRight([&] { return added(f.importBank(unreadable, e)); });
         },
         true, QStringLiteral("The bank file %1 cannot be read. The bank cannot be imported from it.").arg(unreadable)},
        {"import of a FIFO", Fault::None, [&](UserBankFiles &f, QString *e) { return added(f.importBank(fifo, e)); },
         true, notRegular.arg(fifo)},
        {"import of a device", Fault::None,
         [&](UserBankFiles &f, QString *e) { return added(f.importBank(device, e)); }, true, notRegular.arg(device)},
        {"import of a folder", Fault::None,
         [&](UserBankFiles &f, QString *e) { return added(f.importBank(folder, e)); }, true, notRegular.arg(folder)},
        {"duplicate, name cannot be claimed", Fault::Claim,
         [&](UserBankFiles &f, QString *e) { return added(f.duplicateBank(keys, e)); }, true, WriteFailed},
        {"bank 0 kept as a new bank, sync fails", Fault::Sync,
         [&](UserBankFiles &f, QString *e) { return added(f.saveCurrentAsNewBank(QStringLiteral("Live"), e)); },
         true, WriteFailed},
        {"bank 0 written over a bank, sync fails", Fault::Sync,
         [&](UserBankFiles &f, QString *e) { return f.overwriteWithCurrent(pads, QStringLiteral("Pads"), e); },
         false, WriteFailed},
        {"bank 0 saved to its bank, sync fails", Fault::Sync,
         [&](UserBankFiles &f, QString *e) { return f.saveCurrentToSource(pads, e); }, false, WriteFailed},
        {"a changed user bank, sync fails", Fault::Sync,
         [&](UserBankFiles &f, QString *e) { return f.saveBank(keys, e); }, false, WriteFailed},
        {"rename, sync fails", Fault::Sync,
         [&](UserBankFiles &f, QString *e) {
             return f.renameBank(keys, QStringLiteral("Renamed"), e) != UserBankFiles::Rename::WriteFailed;
         },
         false, WriteFailed},
        {"export into a folder that is not there", Fault::None,
         [&](UserBankFiles &f, QString *e) { return f.exportBank(keys, outside.filePath("no/such/x.xml"), e); },
         false, WriteFailed},
    };
    for (const Case &c : cases) {
        // Done again for each row so that bank 0 holds unsaved work when the write fails. A write
        // that cleared the flag too early would otherwise pass unnoticed.
        editBankZero(QStringLiteral("Edited"));
        const QMap<QString, QByteArray> before = contents(data.path());
        const QByteArray importedBefore = readFile(importable);
        // Counted anew for each row, because a failed act that adds a bank leaves it in the image:
        // after two such rows the count is two higher than at the start.
        const int banksBefore = api.bankCount();
        const QString currentName = BankFacts::bankName(api, 0);
        const QString currentFile = BankFacts::fileName(api, 0);
        // Taken from memory, not from the files. A failed overwrite of "Pads" must not leave
        // "Edited" as its first template, and a failed rename must not leave "Renamed" on "Keys",
        // even if the change was made in memory before the write.
        const QStringList userBanksBefore{templateName(api, keys), templateName(api, pads),
                                          BankFacts::bankName(api, keys), BankFacts::bankName(api, pads)};
        // Works on the same image as the fixture's object and differs only in its folder, which is
        // never created. Both can be checked with the same lines afterwards.
        UserBankFiles elsewhere(api, data.filePath(QStringLiteral("gone")));
        UserBankFiles &target = c.fault == Fault::NoFolder ? elsewhere : files;
        FailingFileOperations failing(c.fault == Fault::Sync    ? FailingFileOperations::Failing::Sync
                                      : c.fault == Fault::Claim ? FailingFileOperations::Failing::Rename
                                                                : FailingFileOperations::Failing::Nothing);
        api.setFileOperations(failing);
        QString error;
        const bool succeeded = c.act(target, &error);
        // The system's operations are put back before anything is checked, so the fault reaches
        // the act alone. The failing object lives only for this turn of the loop, and the next row
        // starts with working operations.
        api.setFileOperations(platform::FileOperations::system());

        EXPECT_FALSE(succeeded) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(contents(data.path()), before) << c.what;
        EXPECT_EQ(readFile(importable), importedBefore) << c.what;
        EXPECT_EQ(editFlag(), 1) << c.what;
        EXPECT_EQ(BankFacts::bankName(api, 0), currentName) << c.what;
        EXPECT_EQ(BankFacts::fileName(api, 0), currentFile) << c.what;
        EXPECT_EQ(api.bankCount(), banksBefore + (c.addsBank ? 1 : 0)) << c.what;
        if (c.addsBank) {
            // A bank added by the act is the last one in the image. It has to be unavailable,
            // since there is no file behind it.
            EXPECT_FALSE(BankFacts::isAvailable(api, api.bankCount() - 1)) << c.what;
        }
        EXPECT_TRUE(BankFacts::isAvailable(api, keys)) << c.what;
        EXPECT_TRUE(BankFacts::isAvailable(api, pads)) << c.what;
        EXPECT_EQ((QStringList{templateName(api, keys), templateName(api, pads), BankFacts::bankName(api, keys),
                               BankFacts::bankName(api, pads)}),
                  userBanksBefore)
            << c.what << ": the user banks in memory are as they were";
    }
}

// A program killed while it saves leaves every user bank file whole, under
// its final name, and at most temporaries of its own, which the next start
// removes; the next start then reads every bank without a complaint.
TEST_F(UserBankFilesTest, ASaveKilledHalfWayLeavesWholeFiles)
{
    // A rewrite saves one bank file again and again, the other mode adds a new file with each
    // save. The number of saves to wait for moves the kill to different moments of the run.
    struct Case { const char *what; bool rewrite; int savesBeforeKill; };
    const Case cases[] = {
        {"a user bank's own file written again", true, 1},
        {"a user bank's own file written again", true, 4},
        {"a user bank's own file written again", true, 25},
        {"bank 0 kept as new banks", false, 1},
        {"bank 0 kept as new banks", false, 4},
        {"bank 0 kept as new banks", false, 25},
    };
    for (const Case &c : cases) {
        const QString what = QStringLiteral("%1, killed after %2 saves").arg(c.what).arg(c.savesBeforeKill);
        QTemporaryDir folder;
        // The rewriting program needs a bank that is already in the folder. It is made here with
        // an image that is gone before the program starts.
        if (c.rewrite) {
            memAPI first;
            ensureFixedBanks(first);
            UserBankFiles(first, folder.path()).createBank(nullptr);
        }

        QProcess saver;
        saver.start(QStringLiteral(QZ_BANK_SAVE_LOOP_PATH), {folder.path(), c.rewrite ? QStringLiteral("rewrite") : QStringLiteral("new")});
        ASSERT_TRUE(saver.waitForStarted(10000)) << qPrintable(what);
        QByteArray said;
        // The output is gathered before it is counted, as one read may end in the middle of a
        // line. The wait also ends when the program stops by itself, so a start that went wrong
        // does not cost the full 30 seconds; the check for a crash exit below then reports it.
        const bool saving = waitFor([&] {
            said += saver.readAllStandardOutput();
            return said.count("saved\n") >= c.savesBeforeKill || saver.state() == QProcess::NotRunning;
        }, 30000);
        // On Unix this sends a signal the program cannot catch, so nothing in it gets to finish
        // the write or tidy up. That is the state the rest of the row examines.
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished(10000)) << qPrintable(what);
        ASSERT_TRUE(saving) << qPrintable(what);
        // A crash exit shows that the signal ended the program. Had it ended by itself before, the
        // row would say nothing about a save cut short.
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit)
            << qPrintable(what) << ": " << saver.readAllStandardError().constData();
        // Lines that arrived between the last look and the kill are still to be read. With 4 saves
        // waited for, 5 or more may have been confirmed by now, and the checks below need the true
        // number.
        said += saver.readAllStandardOutput();
        const int saves = int(said.count("saved\n"));

        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : left) {
            // Before the clean-up a name may be that of a bank file or of a temporary whose target
            // is one. After the clean-up, below, only the first is accepted.
            EXPECT_TRUE(UserBankFileName.match(name).hasMatch()
                        || UserBankFileName.match(platform::FileReplacement::targetOfTemporary(name)).hasMatch())
                << qPrintable(what) << ": " << qPrintable(name);
        }
        // The time handed over lies one second ahead, so that it is later than the temporaries the
        // killed program has just left and none of them is spared as too recent.
        LeftoverTemporaries::remove(folder.path(), QDateTime::currentDateTime().addSecs(1));
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_TRUE(UserBankFileName.match(name).hasMatch()) << qPrintable(what) << ": " << qPrintable(name);

        memAPI next;
        ensureFixedBanks(next);
        QStringList reports;
        const int loaded = UserBankFiles(next, folder.path()).load([&](const QString &text) { reports << text; });
        EXPECT_TRUE(reports.isEmpty()) << qPrintable(what) << ": " << qPrintable(reports.join(QLatin1Char('\n')));
        if (c.rewrite) {
            EXPECT_EQ(loaded, 1) << qPrintable(what);
            // One save's contents throughout: every template from the same round.
            const QString round = templateName(next, BankFacts::FirstUserBank);
            // The program writes the number of its round into the template names. With 4 saves
            // confirmed the file has to hold round 4 or a later one; a 3 would mean that a
            // confirmed save was lost. A name that is no number gives 0 and fails as well.
            EXPECT_GE(round.toInt(), saves) << qPrintable(what);
            for (int t = 1; t < BankFacts::TemplateCount; ++t)
                EXPECT_EQ(templateName(next, BankFacts::FirstUserBank, t), round) << qPrintable(what) << " " << t;
        } else {
            // Each confirmed save is there; one more may have ended before the kill.
            EXPECT_GE(loaded, saves) << qPrintable(what);
            // The file gets its final name before the save is confirmed, so the kill can fall
            // between the two. With 4 confirmed saves there are 4 or 5 banks, and 6 would be
            // wrong.
            EXPECT_LE(loaded, saves + 1) << qPrintable(what);
        }
    }
}

// A bank imported with names of blanks is listed with them, and the next
// start loads its file with the same names, neither refused nor moved aside.
TEST_F(UserBankFilesTest, ImportedNamesOfBlanksComeBackAtTheNextStart)
{
    // The written bytes go into the XML as they stand, in place of both the bank's name and the
    // template's name. The two results are separate because a nameless bank gets a default name
    // while a nameless template stays empty.
    struct Case { const char *what; QByteArray written; QString listed; QString listedTemplate; };
    // The bytes C2 A0 are the no-break space U+00A0 in UTF-8, and E3 80 80 are the ideographic
    // space U+3000. XML readers turn a carriage return with a line feed into a single line feed,
    // so "\r\n" in the file is expected as "\n".
    const Case cases[] = {
        {"spaces in CDATA", "<![CDATA[   ]]>", "   ", "   "},
        {"a no-break space in CDATA", "<![CDATA[\xC2\xA0]]>", QStringLiteral("\u00A0"), QStringLiteral("\u00A0")},
        {"an ideographic space and a line end in CDATA", "<![CDATA[\xE3\x80\x80\r\n]]>", QStringLiteral("\u3000\n"),
         QStringLiteral("\u3000\n")},
        {"blanks around text", " \xC2\xA0x\t", QStringLiteral(" \u00A0x\t"), QStringLiteral(" \u00A0x\t")},
        // Every reader drops a text of blanks outside CDATA: the bank takes
        // the default name, as a nameless one does.
        {"a lone no-break space", "\xC2\xA0", "no title", ""},
        {"spaces by reference", "&#32;&#32;", "no title", ""},
    };
    for (const Case &c : cases) {
        QTemporaryDir folder;
        const QString importable = outside.filePath(QStringLiteral("blank names.xml"));
        {
            memAPI other;
            ensureFixedBanks(other);
            // The marks are plain words that a normal save writes unchanged, so they can be found
            // in the bytes and replaced with markup that the writer itself might not produce.
            // "BankMark" is no part of "TemplateMark", so the first replacement leaves the second
            // mark alone.
            other.setStringValue(bankItem(3, MemAddress::BankNameItem), QStringLiteral("BankMark"));
            other.setStringValue(MemAddress(3, 0, MemAddress::TemplateNameItem, -1), QStringLiteral("TemplateMark"));
            ASSERT_TRUE(other.saveBankFile(3, importable));
        }
        QByteArray content = readFile(importable);
        content.replace("BankMark", c.written).replace("TemplateMark", c.written);
        QFile file(importable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closed before the import, as bytes still in the buffer would be missing when the file is
        // opened a second time.
        file.close();

        {
            // This image and its files object end with the block, as they would when the program
            // is closed. The second half then knows only what is on the disk.
            memAPI editor;
            ensureFixedBanks(editor);
            UserBankFiles bankFiles(editor, folder.path());
            QString error;
            const int bank = bankFiles.importBank(importable, &error);
            ASSERT_GE(bank, BankFacts::FirstUserBank) << c.what << ": " << qPrintable(error);
            EXPECT_EQ(BankFacts::bankName(editor, bank), c.listed) << c.what;
            EXPECT_EQ(templateName(editor, bank), c.listedTemplate) << c.what;
        }
        const QMap<QString, QByteArray> saved = contents(folder.path());

        memAPI next;
        ensureFixedBanks(next);
        UserBankFiles nextFiles(next, folder.path());
        QStringList reports;
        EXPECT_EQ(nextFiles.load([&](const QString &text) { reports << text; }), 1) << c.what;
        EXPECT_EQ(reports, QStringList()) << c.what;
        // Looked up by name, because the test depends on the names alone and not on the bank
        // keeping its number from one start to the next.
        const int bank = BankFacts::findUserBank(next, c.listed);
        ASSERT_GE(bank, BankFacts::FirstUserBank) << c.what;
        EXPECT_EQ(templateName(next, bank), c.listedTemplate) << c.what;
        // Loading must change nothing: a bank file written again, renamed or moved aside because
        // of its blank name would make the two maps differ.
        EXPECT_EQ(contents(folder.path()), saved) << c.what;
    }
}

// A save, a rename's save or an export puts a new file in the old one's
// place: the old file's mode and owner decide whether it may, and the new
// file takes both exactly. A file whose owner has no write bit is read-only
// whoever saves, root included; root keeps a user's file that user's; an
// ordinary user never takes over another's file, even one all may write.
TEST_F(UserBankFilesTest, AReplacedBankFileKeepsItsModeAndOwner)
{
    if (!OtherUser::available())
        GTEST_SKIP() << "files of other owners need root";
    for (const bool exporting : {false, true}) {
        for (const OtherUser::Saver &saver : OtherUser::savers) {
            for (const mode_t mode : OtherUser::savedOverModes) {
                const FileAttributes before{mode, saver.owner, saver.group};
                // A bank file the user may not read is not loaded: there is no bank to save.
                if (saver.asOtherUser && !exporting && !(mode & S_IROTH) && !saver.ownFile)
                    continue;
                SCOPED_TRACE(::testing::Message() << (exporting ? "export, " : "save, ") << saver.who << ", " << before);
                QTemporaryDir folder;
                // A new temporary folder is open to its owner only. With 0777 the other user can
                // create and rename files in it, so a refusal below comes from the attributes of
                // the file and not from those of the folder.
                ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
                {
                    memAPI maker;
                    ensureFixedBanks(maker);
                    ASSERT_GE(UserBankFiles(maker, folder.path()).createBank(nullptr), BankFacts::FirstUserBank);
                }
                const QStringList made = QDir(folder.path()).entryList(QDir::Files);
                ASSERT_EQ(made.size(), 1);
                const QString bankFile = folder.filePath(made.first());
                // An export goes over a file of the same attributes outside.
                const QString replaced = exporting ? folder.filePath(QStringLiteral("Exported.xml")) : bankFile;
                if (exporting) {
                    ASSERT_TRUE(QFile::copy(bankFile, replaced));
                    // The bank exported is the saver's own.
                    const FileAttributes saversOwn{0600, saver.asOtherUser ? OtherUser::uid : 0,
                                                   saver.asOtherUser ? OtherUser::gid : 0};
                    // The exported bank must be readable for the saver, whatever the row gives to
                    // the file that is replaced. With 0600 and the saver as owner it is, so the
                    // load before the export succeeds.
                    ASSERT_TRUE(saversOwn.applyTo(bankFile));
                }
                // Set last, once the file has its contents, as copying or writing it afterwards
                // could give it other attributes.
                ASSERT_TRUE(before.applyTo(replaced));
                const QByteArray old = readFile(replaced);

                bool saved = false;
                QString error;
                if (saver.asOtherUser) {
                    // The two ways of saving take the same route in the other user's program as in
                    // the branch below: load the folder, name the first template "once", then save
                    // the bank or export it to the path given.
                    QStringList arguments{folder.path(), exporting ? QStringLiteral("export") : QStringLiteral("once")};
                    if (exporting)
                        arguments << replaced;
                    const SaveOutcome outcome = saveAsOtherUser(arguments);
                    saved = outcome.saved;
                    error = outcome.error;
                } else {
                    memAPI saving;
                    ensureFixedBanks(saving);
                    UserBankFiles bankFiles(saving, folder.path());
                    // Exactly one bank must load, for it is the one saved below as the first user
                    // bank. The exported file beside it, if there is one, must not be taken for a
                    // second.
                    ASSERT_EQ(bankFiles.load([](const QString &) {}), 1);
                    saving.setStringValue(MemAddress(BankFacts::FirstUserBank, 0, MemAddress::TemplateNameItem, -1),
                                          QStringLiteral("once"));
                    saved = exporting ? bankFiles.exportBank(BankFacts::FirstUserBank, replaced, &error)
                                      : bankFiles.saveBank(BankFacts::FirstUserBank, &error);
                }

                // Only the owner's write bit decides. A mode such as 0464 lets the group write and
                // still counts as read-only. The saver's right to the owner and group comes
                // second, so a file that fails on both counts is reported as read-only.
                const bool readOnly = !(mode & S_IWUSR);
                const bool writable = !readOnly && saver.ownFile;
                EXPECT_EQ(saved, writable) << qPrintable(error);
                if (writable) {
                    EXPECT_EQ(readBack(replaced).firstTemplate, QStringLiteral("once"));
                } else {
                    EXPECT_EQ(readFile(replaced), old) << "the file is left byte for byte";
                    EXPECT_EQ(error, QStringLiteral("The bank file %1 %2. The bank cannot be saved into it.")
                                         .arg(replaced, readOnly ? QStringLiteral("is read-only")
                                                                 : QStringLiteral("belongs to another user or group")));
                }
                EXPECT_EQ(FileAttributes::of(replaced), before);
                // The bank file alone after a save, the bank file and the exported one after an
                // export. Hidden files are counted, so a temporary that outlived a refusal is
                // found.
                EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), exporting ? 2 : 1)
                    << "nothing of the save is left beside the file";
            }
        }
    }
}

// An export meets what the user set on the file and its folder: the access
// list and the other extended attributes go to the new file; a folder that
// gives new files its own group, or one that may be written but not listed,
// takes the export, which is then reported as done; only a regular file, or
// a link to one, is replaced; an attribute the new file cannot be given
// leaves the old file as it is, and so does a group the saver may not give
// it; a default access list of the folder does not reach a file that had
// none. Each row exports twice: the second export replaces what the first
// one wrote.
TEST_F(UserBankFilesTest, AnExportKeepsWhatTheUserSetAndReplacesOnlyARegularFile)
{
    if (!OtherUser::available())
        GTEST_SKIP() << "files of other owners need root";
    constexpr gid_t staff = 50;
    // Names what stands at the export's path, or is set on it or its folder, before the first
    // export. With Nothing the path is free and the export creates the file.
    enum class Target {
        Nothing, AccessList, FolderDefaultList, OwnFileOtherGroup, UnreadableAttribute, Fifo, DeviceNode, LinkLoop,
        DanglingLink
    };
    const char *notRegular = "The bank file %1 is not a regular file. The bank cannot be saved into it.";
    // The folder's mode and group are applied after the file has been prepared. The refusal holds
    // the expected message with %1 for the path, and a null pointer means that the export has to
    // succeed.
    struct Case
    {
        const char *what;
        bool asOtherUser;
        mode_t folderMode;
        gid_t folderGroup;
        Target target;
        const char *refusal; // none: saved
    };
    // In 02777 the leading 2 makes new files take the folder's group. In 01733 the last 3 lets
    // others write and enter but not list the names, and the leading 1 keeps them from removing
    // files of other owners.
    const Case cases[] = {
        {"root over a user's file with an access list", false, 0777, 0, Target::AccessList, nullptr},
        {"a user over their own file with an access list", true, 0777, 0, Target::AccessList, nullptr},
        {"a user in a folder that gives new files its group", true, 02777, staff, Target::Nothing, nullptr},
        {"a user in a drop box", true, 01733, 0, Target::Nothing, nullptr},
        {"root over a file without a list in a folder with a default list", false, 0777, 0, Target::FolderDefaultList,
         nullptr},
        {"a user over their own file of a group they are not in", true, 0777, 0, Target::OwnFileOtherGroup,
         "The bank file %1 belongs to another user or group. The bank cannot be saved into it."},
        // An attribute of the user's namespace is read only with the file.
        {"a user over their own write-only file with an attribute", true, 0777, 0, Target::UnreadableAttribute,
         "Failed in the file writing."},
        {"root onto a FIFO", false, 0777, 0, Target::Fifo, notRegular},
        {"a user onto a FIFO", true, 0777, 0, Target::Fifo, notRegular},
        {"root onto a device node", false, 0777, 0, Target::DeviceNode, notRegular},
        {"root onto a link loop", false, 0777, 0, Target::LinkLoop, notRegular},
        {"root onto a link that leads nowhere", false, 0777, 0, Target::DanglingLink, notRegular},
    };
    // The user exports a bank of their own data folder, which they may read.
    QTemporaryDir theirData;
    // The other user has to list this folder and read the files in it, but needs no right to write
    // there. A temporary folder starts out closed to others, hence the modes set here and on the
    // files below.
    ASSERT_EQ(::chmod(QFile::encodeName(theirData.path()).constData(), 0755), 0);
    {
        memAPI maker;
        ensureFixedBanks(maker);
        ASSERT_GE(UserBankFiles(maker, theirData.path()).createBank(nullptr), BankFacts::FirstUserBank);
    }
    for (const QString &made : QDir(theirData.path()).entryList(QDir::Files))
        ASSERT_EQ(::chmod(QFile::encodeName(theirData.filePath(made)).constData(), 0644), 0);
    const int keys = userBank(QStringLiteral("Keys"));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Bank.xml"));
        const QByteArray name = QFile::encodeName(path);
        // The entries expected in the folder at the end. "Bank.xml" is among them even for a free
        // path, since the export creates it there; the link loop adds its second link.
        QStringList entries{QStringLiteral("Bank.xml")};
        switch (c.target) {
        case Target::Nothing:
            break;
        case Target::AccessList: {
            ASSERT_TRUE(QFile::copy(fileName(keys), path));
            const FileAttributes owned{0600, c.asOtherUser ? OtherUser::uid : 4242, c.asOtherUser ? OtherUser::gid : 4243};
            ASSERT_TRUE(owned.applyTo(path));
            // Added after owner and mode, because a later chmod would change the mask of the
            // access list and with it the rights the new entry gives.
            ASSERT_TRUE(FileAttributes::addAccessEntry(path, QStringLiteral("u:bin:rw-")));
            break;
        }
        case Target::FolderDefaultList: {
            ASSERT_TRUE(QFile::copy(fileName(keys), path));
            ASSERT_TRUE((FileAttributes{0660, 4242, 4243}.applyTo(path)));
            // The default list is set once the file is in place, so the file itself has none. A
            // new file created in this folder would inherit it, and that must not show on the file
            // after the export.
            ASSERT_TRUE(FileAttributes::addFolderDefaultEntry(folder.path(), QStringLiteral("u:bin:rw-")));
            break;
        }
        case Target::OwnFileOtherGroup:
            ASSERT_TRUE(QFile::copy(fileName(keys), path));
            ASSERT_TRUE((FileAttributes{0664, OtherUser::uid, 0}.applyTo(path)));
            break;
        case Target::UnreadableAttribute:
            ASSERT_TRUE(QFile::copy(fileName(keys), path));
            ASSERT_TRUE((FileAttributes{0200, OtherUser::uid, OtherUser::gid}.applyTo(path)));
            // The length 4 covers "kept" without its terminating zero. The mode 0200 lets the
            // owner write but not read, and reading an attribute of this namespace needs the right
            // to read the file, so the saver cannot copy it to a new file.
            ASSERT_EQ(::setxattr(name.constData(), "user.note", "kept", 4, 0), 0);
            break;
        case Target::Fifo:
            ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
            break;
        case Target::DeviceNode:
            ASSERT_EQ(::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
            break;
        case Target::LinkLoop:
            entries << QStringLiteral("Loop.xml");
            // The first call makes the bank's path a link to "Loop.xml", which does not exist yet,
            // and the second makes "Loop.xml" a link back. Following either one never reaches a
            // file.
            ASSERT_TRUE(QFile::link(folder.filePath(entries.last()), path));
            ASSERT_TRUE(QFile::link(path, folder.filePath(entries.last())));
            break;
        case Target::DanglingLink:
            ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("Nowhere.xml")), path));
            break;
        }
        // Root remains the folder's owner, so what the other user may do in it follows from the
        // mode, chiefly from its bits for others.
        ASSERT_EQ(::chown(QFile::encodeName(folder.path()).constData(), 0, c.folderGroup), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), c.folderMode), 0);
        const FileAttributes attributes = FileAttributes::of(path);
        // The result of lstat is not checked because with Nothing there is no file yet. The
        // structure then stays zero, which is no regular file, and the old contents stay empty.
        struct stat before = {};
        ::lstat(name.constData(), &before);
        // Never a FIFO's: its open would wait for a writer.
        const QByteArray old = S_ISREG(before.st_mode) ? readFile(path) : QByteArray();

        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(::testing::Message() << "export " << round);
            SaveOutcome outcome;
            if (c.asOtherUser)
                outcome = saveAsOtherUser({theirData.path(), QStringLiteral("export"), path});
            else
                outcome.saved = files.exportBank(keys, path, &outcome.error);
            EXPECT_EQ(outcome.saved, !c.refusal) << qPrintable(outcome.error);
            struct stat after = {};
            ASSERT_EQ(::lstat(name.constData(), &after), 0);
            if (!c.refusal) {
                EXPECT_TRUE(readBack(path).loaded);
                if (c.target == Target::AccessList || c.target == Target::FolderDefaultList) {
                    EXPECT_EQ(FileAttributes::of(path), attributes);
                } else {
                    // The rows that come here run as the other user and create the file on a free
                    // path. It gets the folder's group where that is 50, given by the 2 in the
                    // folder's mode, and the user's own group in the drop box.
                    EXPECT_EQ(after.st_gid, c.folderGroup == staff ? staff : OtherUser::gid);
                }
            } else {
                // Replaced and not filled in with arg, because one of the messages has no %1 in
                // it. Such a text simply stays as it is.
                EXPECT_EQ(outcome.error, QString::fromUtf8(c.refusal).replace(QStringLiteral("%1"), path));
                // The same inode means that the entry itself is still there and was not exchanged
                // for a copy with equal attributes. As lstat does not follow links, this holds for
                // the two link rows as well.
                EXPECT_EQ(after.st_ino, before.st_ino) << "left as it was";
                EXPECT_EQ(FileAttributes::of(path), attributes);
                // The contents are compared only for a regular file, as opening the FIFO would
                // block and a broken link has nothing to read.
                if (S_ISREG(after.st_mode)) {
                    EXPECT_EQ(readFile(path), old);
                }
            }
        }
        // The System flag is needed for the FIFO, the device node and the links that lead nowhere,
        // which a plain listing would leave out. The list comes sorted by name, so "Bank.xml"
        // stands before "Loop.xml" as in the expected one.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  entries)
            << "nothing of the exports is left beside the file";
    }
}

// A new bank's file in a data folder the user may write but not list is
// there once its name is: the save is done, and its name stays.
TEST_F(UserBankFilesTest, ANewBankInADropBoxIsSaved)
{
    if (!OtherUser::available())
        GTEST_SKIP() << "another user's process needs root";
    QTemporaryDir dropBox;
    // Others may create files here and enter, but not read the list of names. The program can
    // therefore not confirm its save by listing or opening the folder for reading, and must report
    // it as done all the same.
    ASSERT_EQ(::chmod(QFile::encodeName(dropBox.path()).constData(), 01733), 0);
    const SaveOutcome outcome = saveAsOtherUser({dropBox.path(), QStringLiteral("create")});
    EXPECT_TRUE(outcome.saved) << qPrintable(outcome.error);
    // The test itself runs as root and can list the folder. Exactly one entry, hidden ones
    // counted, means that the temporary became the bank file and nothing else stayed.
    const QStringList made = QDir(dropBox.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(UserBankFileName.match(made.first()).hasMatch()) << qPrintable(made.first());
    EXPECT_EQ(readBack(dropBox.filePath(made.first())).name, QStringLiteral("Created"));
}

// Through a link the file it leads to is what a save replaces or refuses;
// the link stays a link.
TEST_F(UserBankFilesTest, ALinkedBankFileIsReplacedOrRefusedByItsOwnMode)
{
    const int keys = userBank(QStringLiteral("Keys"));
    const QString keysFile = fileName(keys);
    // The first mode has no write bit for the owner and must be refused, the second has one and
    // must be replaced.
    for (const mode_t mode : {mode_t(0444), mode_t(0640)}) {
        SCOPED_TRACE(::testing::Message() << std::oct << mode);
        // The mode is put into the name in decimal, 292 for 0444 and 416 for 0640. Both turns
        // share the folder, and the copy and the link would fail on names that are already there.
        const QString target = outside.filePath(QStringLiteral("target %1.xml").arg(mode));
        const QString link = outside.filePath(QStringLiteral("link %1.xml").arg(mode));
        ASSERT_TRUE(QFile::copy(keysFile, target));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        ASSERT_TRUE(QFile::link(target, link));
        const QByteArray old = readFile(target);
        editBankZero(QStringLiteral("Through"));
        // Copies the edited bank 0 into the user bank in memory only. Its first template is now
        // "Through", which the target does not hold yet, so a replaced target can be told from an
        // untouched one.
        api.copyBankFromCurrent(keys);

        QString error;
        EXPECT_EQ(files.exportBank(keys, link, &error), bool(mode & S_IWUSR)) << qPrintable(error);
        // A save that renamed its new file onto the link's own path would leave a regular file
        // here and the target unchanged. The link has to survive the refused export as well as the
        // successful one.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (mode & S_IWUSR) {
            EXPECT_EQ(readBack(target).firstTemplate, QStringLiteral("Through"));
        } else {
            EXPECT_EQ(readFile(target), old);
        }
        // Checked in both turns: the refused file keeps 0444, and the new file put in place of the
        // other takes over 0640 rather than the mode it was created with.
        EXPECT_EQ(FileAttributes::of(target).mode, mode);
    }
}
