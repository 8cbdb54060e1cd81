// The File menu's bank commands as the library page carries them out: new,
// import, export, duplicate and delete, with real files.
#include "LibraryFixture.h"
#include "tests/editor/BankXml.h"
#include "tests/support/UserPointer.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QStringList userBankFiles(const QString &folder)
{
    return QDir(folder).entryList({"UserBank*.xml"}, QDir::Files);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(LibraryFixture, NewBankGetsAUniqueNameAndAFileOfItsOwn)
{
    EditorLibrary &page = openLibrary();
    const QStringList before = userBankFiles(dataFolder());

    page.newBank();
    const int first = page.selectedBank();
    page.newBank();
    const int second = page.selectedBank();

    ASSERT_GE(first, 4);
    EXPECT_EQ(bankName(first), "no title");
    EXPECT_EQ(bankName(second), "no title_2");
    for (int bank : {first, second}) {
        const QFileInfo file(fileName(bank));
        EXPECT_TRUE(file.exists());
        EXPECT_EQ(file.absolutePath(), QFileInfo(dataFolder()).absoluteFilePath());
        EXPECT_TRUE(QRegularExpression("^UserBank\\{[0-9a-f-]{36}\\}\\.xml$").match(file.fileName()).hasMatch())
            << file.fileName().toStdString();
    }
    EXPECT_EQ(userBankFiles(dataFolder()).size(), before.size() + 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LibraryFixture, ABankThatCannotGetItsFileIsReportedAndNotListed)
{
    EditorLibrary &page = openLibrary();
    // A file where the data folder should be: nothing can be written there.
    ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
    QFile blocker(dataFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QStringList rows = bankRows();
    const int count = api->bankCount();

    page.newBank();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().icon, QMessageBox::Critical);
    EXPECT_EQ(messages.first().title, "QZ Editor");
    EXPECT_EQ(api->bankCount(), count + 1) << "the failed bank keeps its place";
    EXPECT_EQ(api->bankAvailable(count)->value(), 0);
    page.updateBankList();
    EXPECT_EQ(bankRows(), rows);
}

TEST_F(LibraryFixture, ImportWorksOnItsOwnCopyWithAUniqueName)
{
    EditorLibrary &page = openLibrary();
    addUserBank("Drums");
    addUserBank("no title");
    QTemporaryDir outside;
    struct Case
    {
        const char *what;
        QString nameInFile;
        QString expected;
    } cases[] = {
        {"a name that is taken gets a number", "Drums", "Drums_2"},
        {"a nameless bank gets the default name, made unique", "", "no title_2"},
        {"a free name stays", "Strings", "Strings"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file to import, written by the bank file writer.
        const int source = api->newBank();
        api->setStringValue(MemAddress(source, MemAddress::BankNameItem, -1, -1), c.nameInFile);
        setTemplateName(source, 0, "Imported");
        const QString path = outside.filePath(QString("import-%1.xml").arg(source));
        ASSERT_TRUE(api->saveBankFile(source, path));
        api->setBankAvailable(0, source);
        const QByteArray original = contentOf(path);
        dialogAnswers.enqueue(path);

        page.importBank();

        const int bank = page.selectedBank();
        EXPECT_EQ(bankName(bank), c.expected);
        EXPECT_EQ(templateName(bank, 0), "Imported");
        EXPECT_NE(fileName(bank), path);
        EXPECT_TRUE(QFileInfo::exists(fileName(bank)));
        EXPECT_EQ(contentOf(path), original) << "the imported file is not changed";
        EXPECT_EQ(dialogCalls.last().title, "Import");
        EXPECT_EQ(dialogCalls.last().filter, "XML Files (*.xml)");
    }
    EXPECT_EQ(window->context().workingFolder(), outside.path());
    EXPECT_TRUE(messages.isEmpty());

    // A file that is not a bank: the error box, and no new row.
    const QString broken = outside.filePath("broken.xml");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<bank><name>half");
    file.close();
    const QStringList rows = bankRows();
    dialogAnswers.enqueue(broken);
    page.importBank();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().icon, QMessageBox::Critical);
    page.updateBankList();
    EXPECT_EQ(bankRows(), rows);
}

// A bank name too long for a bank gives the default name, made unique, and
// the import says so once the bank is listed, as a start says it.
TEST_F(LibraryFixture, AnImportedNameTooLongIsReportedWithTheNameGiven)
{
    EditorLibrary &page = openLibrary();
    addUserBank("no title");
    QTemporaryDir outside;
    struct Case { const char *what; QString nameInFile; QString given; bool told; } cases[] = {
        {"one character too long", QString(256, u'x'), "no title_2", true},
        {"far too long", QString(300, u'y'), "no title_3", true},
        {"the longest a bank holds", QString(255, u'z'), QString(255, u'z'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const QString path = outside.filePath(QStringLiteral("long-%1.xml").arg(c.nameInFile.size()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bankXml(c.nameInFile));
        file.close();
        dialogAnswers.enqueue(path);

        page.importBank();

        const int bank = page.selectedBank();
        EXPECT_EQ(bankName(bank), c.given);
        EXPECT_TRUE(bankRows().contains(c.given));
        if (c.told) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.first().icon, QMessageBox::Critical);
            EXPECT_EQ(messages.first().title, "QZ Editor");
            EXPECT_EQ(messages.first().text,
                      QStringLiteral("Bank name is too long. The bank is loaded as \"%1\".").arg(c.given));
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

TEST_F(LibraryFixture, ExportProposesTheBankNameAndAsksBeforeOverwriting)
{
    EditorLibrary &page = openLibrary();
    QTemporaryDir outside;
    window->context().setWorkingFolder(outside.filePath("any"));
    const int bank = addUserBank("Live Set");
    setTemplateName(bank, 0, "Exported");
    selectBank(bank);

    // Proposal from the name; an extension in capitals is written in small letters.
    dialogAnswers.enqueue(outside.filePath("Show.XML"));
    page.exportBank();
    ASSERT_EQ(dialogCalls.size(), 1);
    EXPECT_EQ(dialogCalls[0].mode, FileChooser::Save);
    EXPECT_EQ(dialogCalls[0].title, "Export");
    EXPECT_EQ(dialogCalls[0].path, outside.path() + "/Live Set.xml");
    EXPECT_EQ(nameInFile(outside.filePath("Show.xml")), "Live Set");
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("Show.XML")));
    EXPECT_EQ(fileName(bank).left(dataFolder().size()), dataFolder()) << "the bank keeps its own file";

    // No to the overwrite question goes back to the dialog with the path
    // chosen; cancelling it then writes nothing.
    const QByteArray before = contentOf(outside.filePath("Show.xml"));
    setTemplateName(bank, 0, "Changed");
    dialogCalls.clear();
    dialogAnswers.enqueue(outside.filePath("Show"));
    questionAnswers.enqueue(QMessageBox::No);
    page.exportBank();
    ASSERT_EQ(dialogCalls.size(), 2);
    EXPECT_EQ(dialogCalls[1].path, outside.filePath("Show"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages[0].title, "Export");
    EXPECT_EQ(messages[0].text,
              "A file called " + outside.filePath("Show.xml") + " already exists.\r\nDo you want to overwrite it?");
    EXPECT_EQ(contentOf(outside.filePath("Show.xml")), before);

    // Yes overwrites.
    dialogAnswers.enqueue(outside.filePath("Show.xml"));
    questionAnswers.enqueue(QMessageBox::Yes);
    page.exportBank();
    EXPECT_NE(contentOf(outside.filePath("Show.xml")), before);
}

// A name imported twice gives way to its number by whole characters: the
// list, the stored file and the export proposal all hold the characters
// the user gave, none cut in two.
TEST_F(LibraryFixture, ANameImportedTwiceKeepsWholeCharacters)
{
    EditorLibrary &page = openLibrary();
    QTemporaryDir outside;
    const QString name = QString::fromUtf16(u"ABCDEFGHIJKLMNO\U0001F600xyz");
    const int source = api->newBank();
    api->setStringValue(MemAddress(source, MemAddress::BankNameItem, -1, -1), name);
    const QString path = outside.filePath("twice.xml");
    ASSERT_TRUE(api->saveBankFile(source, path));
    api->setBankAvailable(0, source);

    dialogAnswers.enqueue(path);
    page.importBank();
    const int first = page.selectedBank();
    dialogAnswers.enqueue(path);
    page.importBank();
    const int second = page.selectedBank();
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(bankName(first), name);
    EXPECT_EQ(bankName(second), "ABCDEFGHIJKLMNO_2");
    EXPECT_TRUE(bankRows().contains("ABCDEFGHIJKLMNO_2"));
    EXPECT_EQ(nameInFile(fileName(second)), "ABCDEFGHIJKLMNO_2");
    EXPECT_FALSE(contentOf(fileName(second)).contains("\xEF\xBF\xBD"));

    window->context().setWorkingFolder(outside.filePath("any"));
    dialogCalls.clear();
    page.exportBank();
    ASSERT_EQ(dialogCalls.size(), 1);
    EXPECT_EQ(dialogCalls[0].path, outside.path() + "/ABCDEFGHIJKLMNO_2.xml");
}

TEST_F(LibraryFixture, ExportProposalNeverLeavesTheWorkingFolder)
{
    EditorLibrary &page = openLibrary();
    QTemporaryDir outside;
    window->context().setWorkingFolder(outside.filePath("any"));
    // A name read from a file or the keyboard is not held to the characters
    // the editor lets the user type.
    api->setStringValue(MemAddress(0, MemAddress::BankNameItem, -1, -1), "../../etc/x");
    selectBank(0);
    page.exportBank();
    ASSERT_EQ(dialogCalls.size(), 1);
    EXPECT_EQ(dialogCalls[0].path, outside.path() + "/.._.._etc_x.xml");
}

TEST_F(LibraryFixture, DuplicateGetsItsOwnFileAndLeavesTheSourceAlone)
{
    EditorLibrary &page = openLibrary();
    const int source = addUserBank("Pads");
    setTemplateName(source, 4, "Warm");
    ASSERT_TRUE(api->saveBankFile(source, fileName(source)));
    const QByteArray original = contentOf(fileName(source));
    selectBank(source);

    page.duplicateBank();

    const int copy = page.selectedBank();
    EXPECT_NE(copy, source);
    EXPECT_EQ(bankName(copy), "Pads_2");
    EXPECT_EQ(templateName(copy, 4), "Warm");
    EXPECT_NE(fileName(copy), fileName(source));
    EXPECT_EQ(nameInFile(fileName(copy)), "Pads_2");
    EXPECT_EQ(contentOf(fileName(source)), original);
}

TEST_F(LibraryFixture, DeleteRemovesUserBanksOnlyAndReportsAFileThatStays)
{
    EditorLibrary &page = openLibrary();
    const int open = addUserBank("Open");
    window->context().setSourceBank(open);
    for (int bank : {0, 1, 2, 3, open}) {
        selectBank(bank);
        EXPECT_TRUE(page.rowToBank().contains(bank));
        EXPECT_FALSE(page.canDeleteBank()) << "bank " << bank;
        const int available = api->bankAvailable(bank)->value();
        page.deleteSelectedBank();
        EXPECT_EQ(api->bankAvailable(bank)->value(), available) << "bank " << bank;
    }

    const int gone = addUserBank("Gone");
    const QString goneFile = fileName(gone);
    selectBank(gone);
    EXPECT_TRUE(page.canDeleteBank());
    page.deleteSelectedBank();
    EXPECT_EQ(api->bankAvailable(gone)->value(), 0);
    EXPECT_FALSE(QFileInfo::exists(goneFile));
    EXPECT_FALSE(bankRows().contains("Gone"));
    EXPECT_TRUE(messages.isEmpty());

    // A file that cannot be removed would bring the bank back at the next start.
    const int stuck = addUserBank("Stuck");
    const QString stuckFile = fileName(stuck);
    ASSERT_TRUE(QFile::remove(stuckFile));
    ASSERT_TRUE(QDir().mkpath(stuckFile + "/inside"));
    selectBank(stuck);
    page.deleteSelectedBank();
    EXPECT_TRUE(bankRows().contains("Stuck"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(messages[0].text.contains(stuckFile)) << messages[0].text.toStdString();
}

// Delete Bank as the user reaches it, from the bank's context menu and the
// confirmation: a file that stays is reported, and the bank stays listed and
// available with it, so that its name is not offered as free until a start
// brings it back.
TEST_F(LibraryFixture, ADeleteWhoseFileStaysKeepsTheBankListed)
{
    UserPointer::WarningGuard guard;
    EditorLibrary &page = openLibrary();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const int kappa = addUserBank("Kappa");
    const QString file = fileName(kappa);
    // A folder in the file's place cannot be removed as a file, whoever asks.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + "/inside"));
    page.updateBankList();
    const int row = page.rowToBank().indexOf(kappa);
    ASSERT_GE(row, 0);
    const QStringList rows = bankRows();

    UserPointer::click(page.listBank, page.listBank->rowRect(row).center());
    ASSERT_EQ(page.selectedBank(), kappa);
    // The menu runs its own loop once open: its entry is chosen from there.
    bool chosen = false;
    QTimer::singleShot(50, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *action : menu->actions()) {
            if (action->text() == "&Delete Bank" && action->isEnabled()) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
            }
        }
    });
    UserPointer::click(page.listBank, page.listBank->rowRect(row).center(), Qt::RightButton);
    ASSERT_TRUE(chosen);
    auto *confirm = window->overlays().find<DeleteBank>(OverlayKind::DeleteBank);
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() && confirm->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return window->overlays().openCount() == 0; }, 2000));

    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages[0].text, "The bank file " + file + " could not be deleted.");
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_NE(api->bankAvailable(kappa)->value(), 0);
    EXPECT_EQ(bankRows(), rows);
    EXPECT_EQ(page.selectedBank(), kappa);
    page.updateBankList();
    EXPECT_EQ(bankRows(), rows);
    EXPECT_TRUE(guard.warnings().isEmpty()) << guard.warnings().join('\n').toStdString();
}
