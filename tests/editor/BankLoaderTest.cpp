// Start-up loading of the preset bank and the user's bank files, with real
// files in a folder of their own.
#include "editor/files/BankLoader.h"
#include "editor/files/LeftoverTemporaries.h"
#include "editor/files/UserBankFiles.h"
#include "tests/support/ReadOnlyFile.h"
#include "tests/support/Watchdog.h"
#include "tests/editor/BankXml.h"

#include "device/model/MemAddress.h"
#include "device/api/memAPI.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QString bankName(const memAPI &api, int bank)
{
    return api.stringValue(MemAddress(bank, MemAddress::BankNameItem, -1, -1));
}

int available(const memAPI &api, int bank)
{
    return api.valueCell(MemAddress(bank, MemAddress::BankAvailableFlagItem, -1, -1))->value();
}

class BankLoaderTest : public ::testing::Test
{
protected:
    // Creates the files (empty) and returns their names in the order the
    // folder lists them, which is the order the loader will meet them in.
    QStringList createInListingOrder(int count)
    {
        for (int i = 0; i < count; ++i)
            writeFile(data.filePath(QStringLiteral("UserBank%1.xml").arg(i)), QByteArray());
        return QDir(data.path()).entryList({"UserBank*.xml"}, QDir::Files, QDir::Unsorted);
    }
    QStringList quarantined() const
    {
        return QDir(data.path()).entryList({"ErrorUserBank*"}, QDir::Files);
    }
    void load()
    {
        BankLoader loader(api, [this](const QString &text) { reports << text; });
        UserBankFiles userBanks(api, data.path());
        loader.loadAll(program.path(), userBanks);
    }
    // The user banks alone, after the fixed banks: no word of the preset bank.
    void loadUserBanks()
    {
        BankLoader(api, {}).ensureFixedBanks();
        UserBankFiles(api, data.path()).load([this](const QString &text) { reports << text; });
    }

    QTemporaryDir program;
    QTemporaryDir data;
    memAPI api;
    QStringList reports;
};

} // namespace

TEST_F(BankLoaderTest, PresetBankIsNamedPresetWhetherOrNotItsFileLoads)
{
    load();
    EXPECT_EQ(api.bankCount(), 4);
    EXPECT_EQ(reports, QStringList{"Bank Preset : File is not found."});
    EXPECT_EQ(bankName(api, 3), "Preset");

    reports.clear();
    writeFile(program.filePath("BankPreset1.xml"), bankXml("Factory", 74));
    load();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(bankName(api, 3), "Preset");
    EXPECT_EQ(api.valueCell(MemAddress(3, 0, 0, MemAddress::CcNumberItem))->value(), 74);
}

// A FIFO named like a bank file is a bad file, never waited on, and left
// where it is.
TEST_F(BankLoaderTest, FifosNamedLikeBankFilesAreNeverWaitedOn)
{
    const Watchdog watchdog("loading banks with FIFOs named like the preset and user bank files");
    const QString preset = program.filePath("BankPreset1.xml");
    const QString user = data.filePath("UserBank{00000000-0000-0000-0000-000000000001}.xml");
    for (const QString &fifo : {preset, user})
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Also behind a link, which the loader opens as a bank file and, when
    // it proves none, moves aside like any other.
    ASSERT_TRUE(QFile::link(user, data.filePath("UserBank2.xml")));
    writeFile(data.filePath("UserBank1.xml"), bankXml("Good"));

    load();
    EXPECT_EQ(reports, (QStringList{"Bank Preset : File is not found.", "Bank User : File is not found."}));
    EXPECT_EQ(bankName(api, 4), "Good");
    EXPECT_EQ(quarantined().size(), 1);
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(user).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// Temporaries of saves cut short by an earlier run go at start, those of
// every file the start reads as a user bank among them; files of other
// programs, and anything changed since this start, stay.
TEST(LeftoverTemporaries, OnlyOurOwnFromBeforeTheStartAreRemoved)
{
    QTemporaryDir data;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    auto make = [&](const QString &name, const QDateTime &modified) {
        QFile file(data.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // before the time is set, which a later write would change
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    const QStringList leftovers = {
        "UserBank{1b4e28ba-2fa1-11d2-883f-0016d3cca427}.xml.qWeRtY.tmp", // a bank save's new file
        // Saves of other files the start reads as user banks.
        "UserBankMine.xml.AbCdEf.tmp", "UserBank{1b4e28ba}.xml.qWeRtY.tmp", "userbank.XML.Zz0099.tmp",
        "VSTiDatabase.xml.1a2B3c.tmp", // a database write's
    };
    const QStringList kept = {
        "UserBank{1b4e28ba-2fa1-11d2-883f-0016d3cca427}.xml", "UserBankMine.xml", "UserBankNotes.xml.backup",
        "UserBankMine.txt.AbCdEf.tmp", "UserBankMine.xml.AbCdE.tmp", "UserBank.tmp.AbCdEf.tmp", ".UserBank.tmp",
        "UserBank{1b4e28ba-2fa1-11d2-883f-0016d3cca427}.xml.qWeRtY.tmp.x", "VSTiDatabase.xml",
        "VSTiDatabase.xml.bak.tmp", "VSTiDatabase.xml.1a2b3c4d.tmp", "Other.xml.AbCdEf.tmp",
        "ErrorUserBank{1b4e28ba-2fa1-11d2-883f-0016d3cca427}.xml.AbCdEf.tmp", "notes.tmp", "NotSynthList.txt",
    };
    for (const QString &name : leftovers + kept)
        make(name, before);
    const QDateTime startedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QString fresh = "UserBank{2c4e28ba-2fa1-11d2-883f-0016d3cca427}.xml.Fresh1.tmp";
    const QString fifo = "UserBank{3d4e28ba-2fa1-11d2-883f-0016d3cca427}.xml.Fifo01.tmp";
    make(fresh, startedAt.addSecs(30)); // a save of this run
    ASSERT_EQ(::mkfifo(QFile::encodeName(data.filePath(fifo)).constData(), 0600), 0);

    EXPECT_EQ(LeftoverTemporaries::remove(data.path(), startedAt), leftovers.size());
    QStringList expected = kept + QStringList{fresh, fifo};
    expected.sort();
    EXPECT_EQ(QDir(data.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
                  .join(' ')
                  .toStdString(),
              expected.join(' ').toStdString());
}

// A save through a link writes its new file beside the file the link leads
// to: what a bank file's or the database's save cut short left there goes
// too, and nothing else there.
TEST(LeftoverTemporaries, ThoseBesideTheFilesLinksLeadToGoToo)
{
    QTemporaryDir data, elsewhere;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QDateTime startedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    auto make = [&](const QString &name, const QDateTime &modified) {
        QFile file(elsewhere.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    const QStringList leftovers = {"kept.xml.aB3xY9.tmp", "database.xml.Zz0011.tmp"};
    const QStringList kept = {"kept.xml", "database.xml", "other.xml.aB3xY9.tmp", "kept.xml.aB3xY9"};
    for (const QString &name : leftovers + kept)
        make(name, before);
    make("kept.xml.Fresh1.tmp", startedAt.addSecs(30)); // a save of this run
    ASSERT_TRUE(QFile::link(elsewhere.filePath("kept.xml"),
                            data.filePath("UserBank{1b4e28ba-2fa1-11d2-883f-0016d3cca427}.xml")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("database.xml"), data.filePath("VSTiDatabase.xml")));

    EXPECT_EQ(LeftoverTemporaries::remove(data.path(), startedAt), leftovers.size());
    QStringList expected = kept + QStringList{"kept.xml.Fresh1.tmp"};
    expected.sort();
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST_F(BankLoaderTest, UnusableUserBankFilesAreMovedAsideAndReported)
{
    const QStringList files = createInListingOrder(5);
    const QByteArray broken = "<bank";
    writeFile(data.filePath(files[0]), bankXml("Keys"));
    writeFile(data.filePath(files[1]), bankXml("Pads"));
    writeFile(data.filePath(files[2]), bankXml("Keys"));    // same name as an earlier file
    writeFile(data.filePath(files[3]), bankXml(""));        // no name
    writeFile(data.filePath(files[4]), broken);
    writeFile(data.filePath("Notes.xml"), bankXml("Other"));  // not a user bank file

    load();
    ASSERT_EQ(reports.size(), 4);
    EXPECT_EQ(reports[1], "Bank User : Bank name overlaps.");
    EXPECT_EQ(reports[2], "Bank User : Bank name is empty.");
    EXPECT_TRUE(reports[3].startsWith("Bank User : Parse error at line ")) << reports[3].toStdString();

    // Two banks loaded with their files' paths; the spare bank is left unavailable.
    ASSERT_EQ(api.bankCount(), 7);
    EXPECT_EQ(bankName(api, 4), "Keys");
    EXPECT_EQ(api.stringValue(MemAddress(4, MemAddress::FileNameItem, -1, -1)), QDir(data.path()).absoluteFilePath(files[0]));
    EXPECT_EQ(bankName(api, 5), "Pads");
    EXPECT_EQ(available(api, 4), 1);
    EXPECT_EQ(available(api, 6), 0);

    const QRegularExpression quarantineName(
        QStringLiteral("^ErrorUserBank\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}\\.xml$"));
    const QStringList moved = quarantined();
    ASSERT_EQ(moved.size(), 3);
    for (const QString &name : moved)
        EXPECT_TRUE(quarantineName.match(name).hasMatch()) << name.toStdString();
    EXPECT_FALSE(QFile::exists(data.filePath(files[2])));
    EXPECT_TRUE(QFile::exists(data.filePath(files[0])));
    EXPECT_TRUE(QFile::exists(data.filePath("Notes.xml")));

    // The next start finds only the good files.
    memAPI again;
    UserBankFiles(again, data.path()).load([&](const QString &text) { reports << text; });
    EXPECT_EQ(again.bankCount(), 5);
    EXPECT_EQ(reports.size(), 4);
}

// A name longer than a bank holds is the file's only fault: the bank is
// loaded under the default name made unique (none a later file holds), the
// reason is told, and no file is moved aside or changed until the bank is
// saved under its new name.
TEST_F(BankLoaderTest, ABankNameTooLongIsReportedAndTheBankLoaded)
{
    struct File {
        QString name;
        QString loadedAs;
    };
    const File banks[] = {
        {QString(256, u'x'), "no title_2"},
        {QString(255, u'y'), QString(255, u'y')}, // the longest name a bank holds
        {QString(300, u'z'), "no title_3"},
        {"no title", "no title"}, // after the long ones: keeps its own name
    };
    const QStringList files = createInListingOrder(4);
    QList<QByteArray> bytes;
    for (int i = 0; i < 4; ++i) {
        bytes << bankXml(banks[i].name);
        writeFile(data.filePath(files[i]), bytes.last());
    }

    loadUserBanks();
    EXPECT_EQ(reports, QStringList({"Bank User : Bank name is too long. The bank is loaded as \"no title_2\".",
                                    "Bank User : Bank name is too long. The bank is loaded as \"no title_3\"."}));
    ASSERT_EQ(api.bankCount(), 8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bankName(api, 4 + i), banks[i].loadedAs) << i;
        EXPECT_EQ(available(api, 4 + i), 1) << i;
        EXPECT_EQ(api.stringValue(MemAddress(4 + i, 0, 0, MemAddress::DisplayNameItem)), "K0") << i;
        QFile file(data.filePath(files[i]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes[i]) << i;
    }
    EXPECT_TRUE(quarantined().isEmpty());

    // A save writes the name the bank now has.
    UserBankFiles userBanks(api, data.path());
    QString error;
    ASSERT_TRUE(userBanks.saveBank(4, &error)) << error.toStdString();
    memAPI again;
    BankLoader(again, {}).ensureFixedBanks();
    ASSERT_TRUE(again.loadBankFile(3, data.filePath(files[0])));
    EXPECT_EQ(bankName(again, 3), "no title_2");
}

// A bank file the user may read but not write is loaded like the others;
// only a save into it is refused, in words that say why, and the file stays
// as it was.
TEST_F(BankLoaderTest, AReadOnlyBankFileIsLoadedAndOnlyASaveIntoItRefused)
{
    const QStringList files = createInListingOrder(2);
    writeFile(data.filePath(files[0]), bankXml("Keys"));
    writeFile(data.filePath(files[1]), bankXml("Pads"));
    const QString readOnlyPath = QDir(data.path()).absoluteFilePath(files[0]);
    const ReadOnlyFile readOnly(readOnlyPath);
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "this file system lets the test's user write every file";
    const QByteArray before = bankXml("Keys");

    loadUserBanks();
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    EXPECT_TRUE(quarantined().isEmpty());
    ASSERT_EQ(api.bankCount(), 6);
    EXPECT_EQ(bankName(api, 4), "Keys");
    EXPECT_EQ(api.stringValue(MemAddress(4, MemAddress::FileNameItem, -1, -1)), readOnlyPath);
    EXPECT_EQ(bankName(api, 5), "Pads");

    UserBankFiles userBanks(api, data.path());
    QString error;
    api.setStringValue(MemAddress(4, 0, MemAddress::TemplateNameItem, -1), "Changed");
    EXPECT_FALSE(userBanks.saveBank(4, &error));
    EXPECT_EQ(error, "The bank file " + readOnlyPath + " is read-only. The bank cannot be saved into it.");
    EXPECT_EQ(userBanks.renameBank(4, "Keys 2", &error), UserBankFiles::Rename::WriteFailed);
    EXPECT_EQ(error, "The bank file " + readOnlyPath + " is read-only. The bank cannot be saved into it.");
    QFile file(readOnlyPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(userBanks.saveBank(5, &error)) << error.toStdString();
}

TEST_F(BankLoaderTest, ARefusedFileLeavesNothingBehindForTheNextFile)
{
    // The refused file's values would survive where the next file holds a
    // value the bank refuses (a CC number out of range).
    const QStringList files = createInListingOrder(3);
    writeFile(data.filePath(files[0]), bankXml("Keys", 5));
    writeFile(data.filePath(files[1]), bankXml("Keys", 77));
    writeFile(data.filePath(files[2]), bankXml("Pads", 999));

    load();
    ASSERT_EQ(reports.size(), 2);
    ASSERT_EQ(bankName(api, 5), "Pads");
    EXPECT_EQ(api.valueCell(MemAddress(5, 0, 0, MemAddress::CcNumberItem))->value(), 0);
    EXPECT_EQ(api.valueCell(MemAddress(5, 0, 1, MemAddress::CcNumberItem))->value(), 11);
}

TEST_F(BankLoaderTest, AMissingDataFolderIsCreatedAndNothingIsReported)
{
    const QString folder = data.filePath("a/b/QZ Editor 64bit");
    memAPI fresh;
    QStringList texts;
    BankLoader loader(fresh, [&](const QString &text) { texts << text; });
    loader.ensureFixedBanks();
    EXPECT_EQ(UserBankFiles(fresh, folder).load([&](const QString &text) { texts << text; }), 0);
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(fresh.bankCount(), 4);
}

TEST_F(BankLoaderTest, AtMost128BanksInAll)
{
    for (int i = 0; i < 126; ++i)
        writeFile(data.filePath(QStringLiteral("UserBank%1.xml").arg(i)), bankXml(QStringLiteral("Bank %1").arg(i)));
    load();
    EXPECT_EQ(api.bankCount(), 128);
    EXPECT_EQ(available(api, 127), 1);
    EXPECT_TRUE(quarantined().isEmpty()) << "files beyond the limit stay as they are";
    EXPECT_EQ(QDir(data.path()).entryList({"UserBank*.xml"}).size(), 126);
}
