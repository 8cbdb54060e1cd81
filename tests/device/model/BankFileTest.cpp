/*
 * Saves banks of the editor's memory as XML, loads them into other banks and compares the two item
 * by item. A typical test fills a bank through the memory API, writes it, edits the bytes if the
 * case calls for it, loads the result and looks at values, error text and folder. Some tests make
 * a save fail at a chosen step or offer malformed documents, and expect a message, an unchanged
 * bank and no leftover file. Others hold the loader against a DOM reading of the same document, so
 * that both accept the same input with the same result. Limits, umask and file operations changed
 * for a save are put back before its outcome is checked.
 */
#include "device/model/MemStore.h"
#include "device/api/memAPI.h"
#include "device/api/BankDocument.h"
#include "tests/support/FailingFileOperations.h"
#include "platform/XmlInputGuard.h"
#include "tests/support/DocumentReaderLoad.h"
#include "tests/support/HostileXml.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// An address is bank, template, knob and parameter, with -1 for a level not used. In place of a
// template, 30 is the bank's name, 31 its file path and 32 its edited flag. In place of a knob, 8
// is the template's name, 9 its control type and 10 its VSTi name. Knobs are 0 to 7, with the
// display name at parameter 0, the CC number at 1 and the remote number at 3.
class BankFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Makes sure that banks 0 to 5 exist, since the tests address them by fixed numbers; tests
        // that need an untouched bank call newBank() for more.
        while (api.bankCount() < 6)
            api.newBank();
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // Opening for writing empties an existing file, so loops may use one name again and again. The
    // local QFile is flushed and closed on return, before the caller can open the path.
    QString writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    QByteArray readFile(const QString &file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // A bank whose every template differs, with texts that need escaping and
    // characters outside ASCII.
    void fillBank(int bank)
    {
        api.setStringValue(MemAddress(bank, 30, -1, -1), QStringLiteral("Mixed <&> \"Bänk\""));
        for (int t = 0; t < 30; ++t) {
            api.setStringValue(MemAddress(bank, t, 8, -1), QStringLiteral("Tmpl %1 & <x>").arg(t));
            api.setStringValue(MemAddress(bank, t, 10, -1), QStringLiteral("Synth ü%1").arg(t));
            api.setValue(MemAddress(bank, t, 9, -1), t % 2);
            for (int k = 0; k < 8; ++k) {
                api.setStringValue(MemAddress(bank, t, k, 0), QStringLiteral("K%1é%2").arg(t).arg(k));
                // The modulo keeps the number within 0 to 127, so it repeats: template 16, knob 0
                // gives 128 % 128 = 0, the same as template 0.
                api.setValue(MemAddress(bank, t, k, 1), (t * 8 + k) % 128);
                api.setValue(MemAddress(bank, t, k, 2), k % 2);
                // Steps of 1000 for templates and 1 for the eight knobs make this number different
                // for each knob of the bank, so a mix-up between two knobs shows even where the CC
                // numbers repeat.
                api.setValue(MemAddress(bank, t, k, 3), 299999999 - t * 1000 - k);
            }
        }
    }

    ::testing::AssertionResult templatesEqual(int a, int ta, int b, int tb)
    {
        // The round with k = -1 compares the template's name, addressed as knob 8 without a
        // parameter. Rounds 0 to 7 compare display names at parameter 0, and only they enter the
        // inner loop, whose condition asks for k >= 0.
        for (int k = -1; k < 8; ++k) {
            const int knob = k < 0 ? 8 : k;
            const int param = k < 0 ? -1 : 0;
            if (api.stringValue(MemAddress(a, ta, knob, param)) != api.stringValue(MemAddress(b, tb, knob, param)))
                return ::testing::AssertionFailure() << "text differs in template " << ta << " knob " << k;
            for (int p = 1; p <= 3 && k >= 0; ++p) {
                if (api.valueCell(MemAddress(a, ta, k, p))->value() != api.valueCell(MemAddress(b, tb, k, p))->value())
                    return ::testing::AssertionFailure() << "value differs in template " << ta << " knob " << k;
            }
        }
        if (api.stringValue(MemAddress(a, ta, 10, -1)) != api.stringValue(MemAddress(b, tb, 10, -1)))
            return ::testing::AssertionFailure() << "VSTi name differs in template " << ta;
        if (api.valueCell(MemAddress(a, ta, 9, -1))->value() != api.valueCell(MemAddress(b, tb, 9, -1))->value())
            return ::testing::AssertionFailure() << "control type differs in template " << ta;
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult banksEqual(int a, int b)
    {
        // File path and edited flag are left out, because they describe the bank's place and state
        // and may differ after a load of the same contents.
        if (api.stringValue(MemAddress(a, 30, -1, -1)) != api.stringValue(MemAddress(b, 30, -1, -1)))
            return ::testing::AssertionFailure() << "bank names differ";
        for (int t = 0; t < 30; ++t) {
            const ::testing::AssertionResult same = templatesEqual(a, t, b, t);
            if (!same)
                return same;
        }
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir folder;
    memAPI api;
};

TEST_F(BankFileTest, SavedBankLoadsIntoAnotherBankUnchanged)
{
    fillBank(3);
    QString error;
    ASSERT_TRUE(api.saveBankFile(3, path("bank3.xml"), &error)) << qPrintable(error);
    ASSERT_TRUE(api.loadBankFile(5, path("bank3.xml"), &error)) << qPrintable(error);
    EXPECT_TRUE(banksEqual(3, 5));
    // Bank 4 was not loaded, so it has to differ; this shows that the comparison can fail at all.
    EXPECT_FALSE(banksEqual(3, 4));
}

// A file that passes every write straight to the system and counts them.
class CountingFile : public QFile
{
public:
    using QFile::QFile;
    // Without the flag QFile would gather small writes in its own buffer, and the count would
    // measure that buffer instead of the saver.
    bool open(OpenMode mode) override { return QFile::open(mode | QIODevice::Unbuffered); }
    int writes = 0;

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        ++writes;
        return QFile::writeData(data, size);
    }
};

// A bank file once reached the system a line at a time; its bytes are those
// it has always had.
TEST_F(BankFileTest, SavedInAFewWritesWithUnchangedBytes)
{
    fillBank(3);
    CountingFile file(path("counted.xml"));
    ASSERT_TRUE(api.saveBankFile(3, &file));
    // 30 templates of eight knobs run to well over a thousand lines, so a saver that writes line
    // by line fails by far, while one that writes in a few blocks passes.
    EXPECT_LE(file.writes, 16);
    QFile reference(QStringLiteral(QZ_SAVED_BANK_FILE));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a difference does not print two whole bank files.
    EXPECT_TRUE(readFile(path("counted.xml")) == reference.readAll());
}

// The file is written without the document model, and holds byte for byte
// what the model writes for the bank's element: shown on the texts whose
// escaping is the model's own.
TEST_F(BankFileTest, TheFileHoldsWhatTheDocumentModelWritesForTheBank)
{
    fillBank(3);
    const QString texts[] = {
        QStringLiteral("a\rb\nc\td"), QStringLiteral("q\"'x"), QStringLiteral("]]>a>b]>"), QStringLiteral("<&>&amp;"),
        QString(), QString::fromUtf8("\xc3\xa4\xF0\x9F\x8E\xB9"), QStringLiteral("Bad\x01\x1f"),
        QStringLiteral("A") + QChar(0xD800) + QChar(0xFFFE), QStringLiteral("   "),
    };
    api.setStringValue(MemAddress(3, 30, -1, -1), texts[0]);
    // Spreads the nine texts over the three kinds of name in a template: text i becomes the name
    // of template i, the VSTi name of template 29 - i and the display name of knob i % 8. Text 8
    // therefore lands in templates 8 and 21, at knob 0.
    for (int i = 0; i < int(std::size(texts)); ++i) {
        api.setStringValue(MemAddress(3, i, 8, -1), texts[i]);
        api.setStringValue(MemAddress(3, 29 - i, 10, -1), texts[i]);
        api.setStringValue(MemAddress(3, i, i % 8, 0), texts[i]);
    }

    QDomDocument document(QDomImplementation().createDocumentType(QStringLiteral("QZEditorFile"), {}, {}));
    // The bank element comes without a version and without a place in the document; the test adds
    // both, as a bank file has them, so that the two outputs can be compared whole.
    QDomElement root = api.writeBankElement(document, 3, QStringLiteral("bank"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    document.appendChild(root);
    EXPECT_EQ(api.bankFileBytes(3), document.toByteArray(4));
    // An empty name is written as a start and an end tag, not as a single closed tag; files have
    // to keep that form.
    api.setStringValue(MemAddress(3, 30, -1, -1), QString());
    EXPECT_TRUE(api.bankFileBytes(3).contains("\n    <name></name>\n"));
}

// The clipboard's way: elements written with no tag, read back into another
// place with no tag, nothing attached to a document.
TEST_F(BankFileTest, KnobAndTemplateElementsCopyItemsToAnotherPlace)
{
    fillBank(3);
    QDomDocument document;
    const QDomElement knob = api.writeKnobElement(document, 3, 4, 6);
    EXPECT_EQ(knob.tagName(), QStringLiteral("knob"));
    // The element was made by the document but does not hang in its tree, so the caller decides
    // where to append it.
    EXPECT_TRUE(knob.parentNode().isNull());
    ASSERT_TRUE(api.readKnobElement(knob, 5, 0, 1));
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(api.stringValue(MemAddress(5, 0, 1, p)), api.stringValue(MemAddress(3, 4, 6, p))) << p;
        // Parameter 0 is a text, so value cells are compared from parameter 1 on.
        if (p > 0) {
            EXPECT_EQ(api.valueCell(MemAddress(5, 0, 1, p))->value(), api.valueCell(MemAddress(3, 4, 6, p))->value())
                << p;
        }
    }

    // A tag that is given must match; a null element is no knob.
    EXPECT_FALSE(api.readKnobElement(knob, 5, 0, 2, QStringLiteral("cutoff")));
    EXPECT_FALSE(api.readKnobElement(QDomElement(), 5, 0, 2));
    EXPECT_FALSE(api.readTemplateElement(knob, 5, 0, QStringLiteral("template")));
    // The value a knob has before anything is read into it: none of the refused reads changed it.
    EXPECT_EQ(api.valueCell(MemAddress(5, 0, 2, 3))->value(), 0);

    const QDomElement templ = api.writeTemplateElement(document, 3, 7);
    EXPECT_EQ(templ.tagName(), QStringLiteral("template"));
    EXPECT_TRUE(templ.parentNode().isNull());
    ASSERT_TRUE(api.readTemplateElement(templ, 4, 2));
    EXPECT_TRUE(templatesEqual(3, 7, 4, 2));

    // Items whose elements are missing keep their values; the rest is read.
    QDomElement partial = templ.cloneNode().toElement();
    // The children are taken from a deep clone. Copies of a QDomElement share one node, so
    // removing them from a plain copy would change templ as well.
    partial.removeChild(partial.firstChildElement(QStringLiteral("vstiname")));
    QDomElement level = partial.firstChildElement(QStringLiteral("level"));
    level.removeChild(level.firstChildElement(QStringLiteral("ccnumber")));
    api.setStringValue(MemAddress(5, 9, 10, -1), QStringLiteral("Kept"));
    api.setValue(MemAddress(5, 9, 3, 1), 77);
    // False here means that something was missing, not that nothing was read. Knob 3 is the fourth
    // knob tag, "level", whose CC number was removed and keeps its 77; knob 7 comes after the gap
    // and is still read.
    EXPECT_FALSE(api.readTemplateElement(partial, 5, 9));
    EXPECT_EQ(api.stringValue(MemAddress(5, 9, 10, -1)), QStringLiteral("Kept"));
    EXPECT_EQ(api.valueCell(MemAddress(5, 9, 3, 1))->value(), 77);
    EXPECT_EQ(api.stringValue(MemAddress(5, 9, 8, -1)), api.stringValue(MemAddress(3, 7, 8, -1)));
    EXPECT_EQ(api.valueCell(MemAddress(5, 9, 7, 3))->value(), api.valueCell(MemAddress(3, 7, 7, 3))->value());
}

TEST_F(BankFileTest, CharactersXmlCannotHoldAreSavedAsSpaces)
{
    struct Case { MemAddress address; QString text; QString loaded; };
    // One code unit is replaced by one space, so the length stays: U+FFFF and U+FFFE turn
    // "Synth..X" into "Synth  X". A lone surrogate is replaced as well, while a tab and a complete
    // surrogate pair are kept.
    const Case cases[] = {
        {{3, 0, 8, -1}, QStringLiteral("Bad\x01Name\x1f"), QStringLiteral("Bad Name ")},
        {{3, 1, 10, -1}, QStringLiteral("Synth") + QChar(0xFFFF) + QChar(0xFFFE) + QStringLiteral("X"),
         QStringLiteral("Synth  X")},
        {{3, 2, 4, 0}, QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B"), QStringLiteral("A B")},
        {{3, 3, 8, -1}, QStringLiteral("Tab\tkept ") + QString::fromUtf8("\xF0\x9F\x8E\xB9"),
         QStringLiteral("Tab\tkept ") + QString::fromUtf8("\xF0\x9F\x8E\xB9")},
    };
    for (const Case &c : cases)
        ASSERT_TRUE(api.setStringValue(c.address, c.text));
    ASSERT_TRUE(api.saveBankFile(3, path("odd.xml")));

    QString error;
    ASSERT_TRUE(api.loadBankFile(5, path("odd.xml"), &error)) << qPrintable(error);
    for (const Case &c : cases) {
        // Copied so that only the bank changes; template, knob and parameter have to be those the
        // text was stored at.
        MemAddress loadedAt = c.address;
        loadedAt.bankIndex = 5;
        EXPECT_EQ(api.stringValue(loadedAt), c.loaded);
    }
}

TEST_F(BankFileTest, FileLayout)
{
    fillBank(3);
    ASSERT_TRUE(api.saveBankFile(3, path("layout.xml")));
    const QByteArray bytes = readFile(path("layout.xml"));
    const QString text = QString::fromUtf8(bytes);

    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE QZEditorFile>\n<bank version=\"1.0\">\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("<?xml")));
    // Text needs < and & escaped but not > or quotes, so these stay as they are in the file.
    EXPECT_TRUE(text.contains(QStringLiteral("\n    <name>Mixed &lt;&amp;> \"Bänk\"</name>\n")));
    // Tags count from 1 and templates from 0: template 0 is <template1> and template 29 is
    // <template30>, which is why neither template0 nor template31 may occur.
    EXPECT_TRUE(text.contains(QStringLiteral("\n    <template1>\n        <name>")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n        <cutoff>\n            <displayname>K0é0</displayname>\n")));
    // The remote number of template 0, knob 0: 299999999 - 0 * 1000 - 0. It must come out as plain
    // digits.
    EXPECT_TRUE(text.contains(QStringLiteral("<remotenumber>299999999</remotenumber>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<template30>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<template31>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<template0>")));
    // UTF-8 on disk.
    EXPECT_TRUE(bytes.contains("B\xc3\xa4nk"));

    const QStringList order = {"<name>", "<vstiname>", "<controltype>", "<cutoff>", "<resonance>", "<pan>",
                               "<level>", "<assign1>", "<assign2>", "<assign3>", "<assign4>", "</template1>"};
    // Each search starts at the tag found before, so a tag out of order is either found too late
    // or, with -1, not at all, and the comparison fails.
    qsizetype at = text.indexOf(QStringLiteral("<template1>"));
    for (const QString &tag : order) {
        const qsizetype next = text.indexOf(tag, at);
        EXPECT_GT(next, at) << qPrintable(tag);
        at = next;
    }
}

TEST_F(BankFileTest, EachFailureGivesItsMessage)
{
    const QByteArray head = "<!DOCTYPE QZEditorFile>\n";
    struct Case { const char *name; QByteArray content; const char *message; };
    // The first four documents must be turned away before an item is applied. The last has a
    // correct head and a single name, which is applied before the lack of the remaining elements
    // makes the load fail.
    const Case cases[] = {
        {"nodoctype.xml", "<bank version=\"1.0\"><name>x</name></bank>", "File is not an editor file."},
        {"wrongtype.xml", "<!DOCTYPE Other>\n<bank version=\"1.0\"/>", "File is not an editor file."},
        {"root.xml", head + "<Bank version=\"1.0\"/>", "Root tag ID name is different."},
        {"version.xml", head + "<bank version=\"1.5\"/>", "It doesn't correspond to this version."},
        {"partial.xml", head + "<bank version=\"1.0\"><name>Small</name></bank>", "Parameter is not found."},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(api.loadBankFile(4, writeFile(QString::fromLatin1(c.name), c.content), &error)) << c.name;
        EXPECT_EQ(error, QString::fromLatin1(c.message)) << c.name;
    }

    QString error;
    EXPECT_FALSE(api.loadBankFile(4, path("missing.xml"), &error));
    EXPECT_EQ(error, QStringLiteral("File is not found."));

    EXPECT_FALSE(api.loadBankFile(4, writeFile("broken.xml", head + "<bank version=\"1.0\">\n<name>x</nam>\n</bank>"), &error));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Parse error at line 3\\. \\(.+\\)$")).match(error).hasMatch())
        << qPrintable(error);

    EXPECT_FALSE(api.saveBankFile(4, folder.filePath("no/such/folder/bank.xml"), &error));
    EXPECT_EQ(error, QStringLiteral("Failed in the file writing."));

    // Without an error text to fill, the result alone tells.
    EXPECT_FALSE(api.loadBankFile(4, path("missing.xml")));
    // Only the partial file got as far as applying its one item.
    EXPECT_EQ(api.stringValue(MemAddress(4, 30, -1, -1)), QStringLiteral("Small"));
}

TEST_F(BankFileTest, VersionAttributeAcceptsOneAndBelow)
{
    ASSERT_TRUE(api.saveBankFile(3, path("base.xml")));
    const QByteArray base = readFile(path("base.xml"));
    // Text that is no number, and no attribute at all, count as a version not above one. The bare
    // "1" passes as well, so the comparison goes by value and not by the characters "1.0".
    const QByteArray accepted[] = {"version=\"0.9\"", "", "version=\"abc\"", "version=\"1\""};
    for (const QByteArray &attribute : accepted) {
        QByteArray content = base;
        content.replace("version=\"1.0\"", attribute);
        QString error;
        EXPECT_TRUE(api.loadBankFile(4, writeFile("v.xml", content), &error)) << attribute.constData() << qPrintable(error);
    }
}

TEST_F(BankFileTest, MissingTemplateLeavesItUntouchedAndLoadsTheRest)
{
    fillBank(3);
    // Template 16 is written as <template17>, the element taken out below, so this text may not be
    // overwritten.
    api.setStringValue(MemAddress(4, 16, 8, -1), QStringLiteral("Keep me"));
    ASSERT_TRUE(api.saveBankFile(3, path("full.xml")));
    QByteArray content = readFile(path("full.xml"));
    // Both tags are renamed instead of removed, so the document stays well formed and also holds
    // an element the loader does not know.
    content.replace("<template17>", "<skipped>").replace("</template17>", "</skipped>");

    QString error;
    EXPECT_FALSE(api.loadBankFile(4, writeFile("no17.xml", content), &error));
    EXPECT_EQ(error, QStringLiteral("Parameter is not found."));
    EXPECT_EQ(api.stringValue(MemAddress(4, 16, 8, -1)), QStringLiteral("Keep me"));
    // Template 15 stands before the gap and template 29 after it; both arrive although the load as
    // a whole reports failure.
    EXPECT_EQ(api.stringValue(MemAddress(4, 15, 8, -1)), api.stringValue(MemAddress(3, 15, 8, -1)));
    EXPECT_EQ(api.stringValue(MemAddress(4, 29, 8, -1)), api.stringValue(MemAddress(3, 29, 8, -1)));
}

TEST_F(BankFileTest, ValuesPassTheItemsRangeChecks)
{
    // 55, 66, "Short" and "Named" are there to be found again as text in the saved file, where the
    // replacements below swap them for values the items may or may not take.
    ASSERT_TRUE(api.setValue(MemAddress(4, 0, 0, 1), 55));
    ASSERT_TRUE(api.setValue(MemAddress(4, 0, 1, 1), 66));
    ASSERT_TRUE(api.setStringValue(MemAddress(4, 0, 2, 0), QStringLiteral("Short")));
    ASSERT_TRUE(api.setStringValue(MemAddress(4, 0, 8, -1), QStringLiteral("Named")));
    ASSERT_TRUE(api.saveBankFile(4, path("ranges.xml")));
    QByteArray content = readFile(path("ranges.xml"));
    content.replace("<ccnumber>55</ccnumber>", "<ccnumber>200</ccnumber>")
        .replace("<ccnumber>66</ccnumber>", "<ccnumber>x</ccnumber>")
        .replace("<displayname>Short</displayname>", "<displayname>TooLongName</displayname>")
        .replace("<name>Named</name>", "<name></name>");

    QString error;
    // A refused value does not fail the load: the elements were all present, and an item that does
    // not accept its text keeps what it had. "TooLongName" has 11 characters where a knob's name
    // holds seven.
    EXPECT_TRUE(api.loadBankFile(4, writeFile("ranges2.xml", content), &error)) << qPrintable(error);
    EXPECT_EQ(api.valueCell(MemAddress(4, 0, 0, 1))->value(), 55);  // out of range: refused
    EXPECT_EQ(api.valueCell(MemAddress(4, 0, 1, 1))->value(), 0);   // no number: 0
    EXPECT_EQ(api.stringValue(MemAddress(4, 0, 2, 0)), QStringLiteral("Short"));
    // An empty element is a value, not a gap, so it clears the name.
    EXPECT_EQ(api.stringValue(MemAddress(4, 0, 8, -1)), QString());
}

TEST_F(BankFileTest, LoadIntoTheCurrentBankMarksItEdited)
{
    fillBank(3);
    ASSERT_TRUE(api.saveBankFile(3, path("b.xml")));
    // The flag must be 0 beforehand, or the 1 after the load would prove nothing.
    ASSERT_EQ(api.valueCell(MemAddress(0, 32, -1, -1))->value(), 0);
    ASSERT_TRUE(api.loadBankFile(0, path("b.xml")));
    EXPECT_EQ(api.valueCell(MemAddress(0, 32, -1, -1))->value(), 1);
    EXPECT_TRUE(banksEqual(0, 3));
}

TEST_F(BankFileTest, FailedWriteKeepsThePreviousFile)
{
    ASSERT_TRUE(api.saveBankFile(3, path("kept.xml")));
    const QByteArray before = readFile(path("kept.xml"));
    // Filled only after the first save, so a file overwritten in whole or in part would differ
    // from the bytes kept in before.
    fillBank(3);

    // A file-size limit far below a bank's size makes the write itself fail.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write returns an error instead, and the saver has to report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; with the hard limit as it was, the process may raise it
    // again without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved3 = api.saveBankFile(3, path("kept.xml"), &error);
    // Restored before the checks, so that output the test framework writes to a file does not run
    // into the same limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved3);
    EXPECT_EQ(error, QStringLiteral("Failed in the file writing."));
    EXPECT_EQ(readFile(path("kept.xml")), before);
    // The folder holds the old file alone: whatever the save wrote before it failed has been
    // removed again.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.xml"});
}

TEST_F(BankFileTest, UniqueSaveCreatesNewFilesAndRecordsTheirPath)
{
    fillBank(3);
    QString error;
    ASSERT_TRUE(api.saveBankFileUnique(3, folder.path(), QStringLiteral("user"), QStringLiteral(".xml"), &error));
    // A unique save chooses the name itself, so item 31 is the only way to learn where the bank
    // went.
    const QString first = api.stringValue(MemAddress(3, 31, -1, -1));
    ASSERT_TRUE(api.saveBankFileUnique(3, folder.path(), QStringLiteral("user"), QStringLiteral(".xml"), &error));
    const QString second = api.stringValue(MemAddress(3, 31, -1, -1));

    EXPECT_NE(first, second);
    // The name is prefix, identifier in braces and extension, for instance "user{...}.xml" with
    // groups of 8, 4, 4, 4 and 12 digits in lower case.
    const QRegularExpression name(QStringLiteral(
        "/user\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}\\.xml$"));
    for (const QString &file : {first, second}) {
        EXPECT_TRUE(name.match(file).hasMatch()) << qPrintable(file);
        EXPECT_TRUE(QFileInfo(file).isAbsolute());
        ASSERT_TRUE(api.loadBankFile(5, file));
    }
    EXPECT_TRUE(banksEqual(3, 5));

    EXPECT_FALSE(api.saveBankFileUnique(3, folder.filePath("absent"), QStringLiteral("user"), QStringLiteral(".xml"), &error));
    EXPECT_EQ(error, QStringLiteral("Failed in the file writing."));
    // A failed unique save marks the bank as not available, yet the recorded path stays that of
    // the last save that worked.
    EXPECT_EQ(api.bankAvailable(3)->value(), 0);
    EXPECT_EQ(api.stringValue(MemAddress(3, 31, -1, -1)), second);
}

// A new bank's file, and an export under a new name, may be read and written
// by everyone the umask lets: the user's own umask decides, as for any file
// a program makes, not the save.
TEST_F(BankFileTest, ANewFileTakesReadAndWriteForAllLessTheUmask)
{
    const auto octal = [](mode_t mode) { return QString::number(mode, 8).rightJustified(4, u'0').toStdString(); };
    fillBank(3);
    // Each mask takes its bits from 0666: 022 leaves 0644, 077 leaves 0600 and 002 leaves 0664.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE("umask " + octal(mask));
        QTemporaryDir saves;
        const QString exported = saves.filePath(QStringLiteral("exported.xml"));
        // The umask belongs to the whole process. It is put back straight after the two saves and
        // before any assertion, since a failed assertion leaves the function at once.
        const mode_t previous = ::umask(mask);
        const bool savedUnique = api.saveBankFileUnique(3, saves.path(), QStringLiteral("UserBank"), QStringLiteral(".xml"));
        const bool savedExport = api.saveBankFile(3, exported);
        ::umask(previous);
        ASSERT_TRUE(savedUnique);
        ASSERT_TRUE(savedExport);
        for (const QString &file : {api.stringValue(MemAddress(3, MemAddress::FileNameItem, -1, -1)), exported}) {
            struct stat status = {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0) << qPrintable(file);
            // The mask 07777 removes the file type but keeps the set-ID and sticky bits, so a
            // stray one of those fails the check too.
            EXPECT_EQ(octal(status.st_mode & 07777), octal(0666 & ~mask)) << qPrintable(file);
        }
    }
}

// Every way a save can fail on the device: each is reported, the file saved
// before stays whole, and no partly written file is left under any name.
TEST_F(BankFileTest, EverySaveFaultIsReportedAndKeepsTheOldFile)
{
    enum class Fault { Write, Sync, Claim, Replace };
    struct Case { const char *what; Fault fault; bool unique; };
    // A save to a given name ends by replacing a file, while a unique save must claim a name not
    // yet in use. The last two faults therefore belong to one kind of save each, and write and
    // sync faults are tried with both.
    const Case cases[] = {
        {"write beyond the file-size limit", Fault::Write, false},
        {"write beyond the file-size limit, unique name", Fault::Write, true},
        {"sync to the device fails", Fault::Sync, false},
        {"sync to the device fails, unique name", Fault::Sync, true},
        {"unique name cannot be claimed", Fault::Claim, true},
        {"target cannot be replaced", Fault::Replace, false},
    };
    fillBank(3);
    for (const Case &c : cases) {
        QTemporaryDir saves;
        const QString kept = saves.filePath(QStringLiteral("kept.xml"));
        if (c.fault == Fault::Replace) {
            // A folder where the file should be: the final rename fails.
            ASSERT_TRUE(QDir().mkpath(kept + QStringLiteral("/inside")));
        } else {
            // The earlier file holds bank 0, while the failing saves write bank 3, so an overwrite
            // would change its bytes.
            ASSERT_TRUE(api.saveBankFile(0, kept));
        }
        // Hidden entries are listed too, because a temporary file under a name with a leading dot
        // would otherwise go unnoticed.
        const QStringList before = QDir(saves.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray keptBefore = c.fault == Fault::Replace ? QByteArray() : readFile(kept);
        // Set to 1 so that the 0 expected after a failed unique save comes from that save.
        api.setValue(MemAddress(3, MemAddress::BankAvailableFlagItem, -1, -1), 1);

        struct rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fault == Fault::Write) {
            struct rlimit small = saved;
            small.rlim_cur = 1024;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // Only sync and claim are simulated. The write fault comes from the lowered limit and the
        // replace fault from the folder in the target's place, so for these two the substitute
        // fails nothing.
        FailingFileOperations failing(c.fault == Fault::Sync    ? FailingFileOperations::Failing::Sync
                                      : c.fault == Fault::Claim ? FailingFileOperations::Failing::Rename
                                                                : FailingFileOperations::Failing::Nothing);
        api.setFileOperations(failing);
        QString error;
        const bool ok = c.unique
            ? api.saveBankFileUnique(3, saves.path(), QStringLiteral("UserBank"), QStringLiteral(".xml"), &error)
            : api.saveBankFile(3, kept, &error);
        // Put back before the round ends, because failing goes out of scope with it while the API
        // object lives on for the next one.
        api.setFileOperations(platform::FileOperations::system());
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(error, QStringLiteral("Failed in the file writing.")) << c.what;
        EXPECT_EQ(QDir(saves.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before)
            << c.what;
        if (c.fault != Fault::Replace) {
            EXPECT_EQ(readFile(kept), keptBefore) << c.what;
        }
        if (c.unique) {
            // A unique save that fails takes the flag back; for a save to a given name nothing is
            // expected of it.
            EXPECT_EQ(api.bankAvailable(3)->value(), 0) << c.what;
        }
    }
}

namespace {

QByteArray bankWithName(const QByteArray &nameContent, const QByteArray &doctype = "<!DOCTYPE QZEditorFile>")
{
    return doctype + "\n<bank version=\"1.0\"><name>" + nameContent + "</name></bank>\n";
}

// nested(2) is <a><a>x</a></a>: well formed at any depth, so only a limit on depth can refuse it.
QByteArray nested(int levels)
{
    return QByteArray("<a>").repeated(levels) + "x" + QByteArray("</a>").repeated(levels);
}

} // namespace

// Files a careless or hostile hand could leave in the banks folder. Each is
// refused with the reader's own kind of error; neither the bank nor the file
// changes.
TEST_F(BankFileTest, HostileFilesAreRefusedAndChangeNothing)
{
    const QByteArray entity = "<!DOCTYPE QZEditorFile [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
    QByteArray crowded = "<!DOCTYPE QZEditorFile>\n<bank version=\"1.0\"";
    for (int i = 0; i < 200000; ++i)
        crowded += " a" + QByteArray::number(i) + "=\"\"";
    crowded += "/>";
    QByteArray oversized = bankWithName("Big");
    // The extra 17 MB are a comment after the root, so the document is still well formed and its
    // size alone is what gets it refused.
    oversized += "<!--" + QByteArray(17 * 1024 * 1024, ' ') + "-->";

    struct Case { const char *what; QByteArray content; const char *error; };
    // Exact limits matter here: MaxElements empty elements plus the root make one more than
    // allowed. Where the expected text ends at "line ", the rest is left open and only the kind of
    // error is checked.
    const Case cases[] = {
        {"10k levels in a name", bankWithName(nested(10000)), "Parse error at line 2. (Elements are nested too deeply.)"},
        {"100k levels in a name", bankWithName(nested(100000)), "Parse error at line 2. (Elements are nested too deeply.)"},
        {"1M levels in a name", bankWithName(nested(1000000)), "Parse error at line 2. (Elements are nested too deeply.)"},
        {"entity expanded 100,000 times", bankWithName(QByteArray("&e;").repeated(100000), entity),
         "Parse error at line 1. (Declarations in the document type are not allowed.)"},
        {"200,000 attributes on the root", crowded, "Parse error at line 2. (An element has too many attributes.)"},
        {"larger than any bank", oversized, "Parse error at line 1. (The file is too large.)"},
        {"more elements than a bank holds", "<!DOCTYPE QZEditorFile>\n<bank version=\"1.0\">"
                                   + QByteArray("<x/>").repeated(BankDocument::MaxElements) + "</bank>",
         "Parse error at line 2. (The document has more elements than its format holds.)"},
        {"NUL character reference", bankWithName("a&#0;b"), "Parse error at line "},
        {"control character reference", bankWithName("a&#1;b"), "Parse error at line "},
        {"Latin-1 bytes without a declaration", bankWithName("B\xe4nk"), "Parse error at line "},
        {"UTF-16 declared, UTF-8 given", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + bankWithName("x"),
         "Parse error at line "},
    };
    fillBank(4);
    // Takes two texts from each template and the bank's name, 61 in all. fillBank() has made them
    // differ, so an item overwritten by a refused file shows in the comparison.
    const QStringList before = [&] {
        QStringList items;
        for (int t = 0; t < 30; ++t)
            items << api.stringValue(MemAddress(4, t, 8, -1)) << api.stringValue(MemAddress(4, t, 0, 0));
        return items << api.stringValue(MemAddress(4, 30, -1, -1));
    }();
    QList<Case> all(std::begin(cases), std::end(cases));
    for (const HostileXml &document : hostile::documents("QZEditorFile", "bank"))
        all.append({document.what, document.content, "Parse error at line "});
    for (const Case &c : all) {
        const QString file = writeFile(QStringLiteral("hostile.xml"), c.content);
        QString error;
        EXPECT_FALSE(api.loadBankFile(4, file, &error)) << c.what;
        // Only the start is compared, because some cases leave line and reason open. The printed
        // error is cut at 200 characters, as a message may quote a long piece of the document.
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.error))) << c.what << ": " << qPrintable(error.left(200));
        QStringList after;
        for (int t = 0; t < 30; ++t)
            after << api.stringValue(MemAddress(4, t, 8, -1)) << api.stringValue(MemAddress(4, t, 0, 0));
        after << api.stringValue(MemAddress(4, 30, -1, -1));
        EXPECT_EQ(after, before) << c.what;
        EXPECT_EQ(readFile(file), c.content) << c.what;
    }
}

// A name is data, never a path: one with separators loads as text, and the
// bank keeps the file it came from.
TEST_F(BankFileTest, NamesWithPathSeparatorsAreOnlyText)
{
    ASSERT_TRUE(api.saveBankFile(3, path("plain.xml")));
    QByteArray content = readFile(path("plain.xml"));
    // Puts the separators into the names of the templates as well as the bank's, since all of them
    // are written in <name> elements.
    content.replace("<name>", "<name>../../x\\y/");
    api.setStringValue(MemAddress(0, MemAddress::FileNameItem, -1, -1), QStringLiteral("/banks/current.xml"));
    ASSERT_TRUE(api.loadBankFile(0, writeFile(QStringLiteral("separators.xml"), content)));
    EXPECT_TRUE(api.stringValue(MemAddress(0, 30, -1, -1)).startsWith(QStringLiteral("../../x\\y/")));
    EXPECT_EQ(api.stringValue(MemAddress(0, MemAddress::FileNameItem, -1, -1)), QStringLiteral("/banks/current.xml"));
    // The folder has the two files written here and nothing else, so the name did not lead to a
    // file being made in it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"plain.xml", "separators.xml"}));
}

// Bank files are read without a DOM tree where they allow it; the result must
// be what the DOM readers give for the same document, in every variation a
// hand-edited file may hold: the DOM given the characters the input guard
// checked (the way a load hands a document to it) in every case, and the
// DOM given the file's bytes wherever it accepts the file too.
TEST_F(BankFileTest, LoadingAgreesWithTheElementReaders)
{
    fillBank(3);
    ASSERT_TRUE(api.saveBankFile(3, path("source.xml")));
    const QByteArray saved = readFile(path("source.xml"));
    // The bank's name element, with escaped markup and a character outside ASCII.
    const qsizetype nameAt = saved.indexOf("<name>");
    // The first <name> is the bank's, as it stands before the templates. The 7 is the length of
    // "</name>", so the piece covers the whole element and can be swapped out by edit().
    const QByteArray name = saved.mid(nameAt, saved.indexOf("</name>") + 7 - nameAt);
    ASSERT_TRUE(name.contains("&amp;")) << name.constData();
    // Works on a copy and replaces every occurrence. "template1>" thus changes the start and the
    // end tag together, and the bracket in the pattern keeps template10 to template19 out of it.
    auto edit = [&](const QByteArray &from, const QByteArray &to) { return QByteArray(saved).replace(from, to); };
    const QByteArray bom = "\xEF\xBB\xBF"; // U+FEFF, and the byte-order mark at a document's start

    // Where a bank name is given, the load must give it too: both readers
    // could otherwise agree on a wrong one.
    struct Case { const char *what; QByteArray content; QString bankName = {}; };
    // Refused documents count as much as accepted ones: for a mismatched tag both readers must
    // fail, and with the same words. A case gives a bank name where agreement between the readers
    // would not be proof enough.
    const Case cases[] = {
        {"as saved", saved},
        {"XML declaration in Latin-1 (refused)", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                           + QString::fromUtf8(saved).toLatin1()},
        {"UTF-16LE with a byte-order mark", hostile::utf16(saved, QStringConverter::Utf16LE, true)},
        {"UTF-16BE without a byte-order mark", hostile::utf16(saved, QStringConverter::Utf16BE, false)},
        {"CRLF line ends", edit("\n", "\r\n")},
        {"white space only", edit(name, "<name>   </name>")},
        {"character reference space", edit(name, "<name>&#32;</name>")},
        {"CDATA space", edit(name, "<name><![CDATA[ ]]></name>")},
        {"text around a child element", edit(name, "<name> a <i>b</i> c </name>")},
        {"comment and instruction inside", edit(name, "<name>a<!-- c -->b<?p q?>c</name>")},
        {"prefixed twin before the element", edit(name, "<q:name xmlns:q=\"urn:q\">twin</q:name>" + name)},
        {"default namespace on the root", edit("<bank version", "<bank xmlns=\"urn:q\" version")},
        {"internal subset without entities (refused)", edit("<!DOCTYPE QZEditorFile>", "<!DOCTYPE QZEditorFile [<!ELEMENT bank ANY>]>")},
        {"two document types", edit("<!DOCTYPE QZEditorFile>", "<!DOCTYPE QZEditorFile><!DOCTYPE QZEditorFile>")},
        {"version attribute missing", edit("version=\"1.0\"", "")},
        {"version as text", edit("version=\"1.0\"", "version=\"one\"")},
        {"element order reversed", edit("<template1>", "<template1><extra/>")},
        {"doubled template element", edit("<template2>", "<template2><name>first</name></template2><template2>")},
        {"template01 is not template1", edit("template1>", "template01>")},
        {"number with spaces", edit("<ccnumber>", "<ccnumber> ")},
        {"white space before the document type", "\n  \t" + saved},
        {"document type with spaces", edit("<!DOCTYPE QZEditorFile>", "<!DOCTYPE   QZEditorFile  >")},
        {"single-quoted version", edit("version=\"1.0\"", "version = '1.0'")},
        {"tab inside an attribute value", edit("version=\"1.0\"", "version=\"1.0\t\"")},
        {"all five entities", edit(name, "<name>&lt;&gt;&amp;&quot;&apos;</name>")},
        {"characters beyond the basic plane", edit(name, "<name>\xf0\x9f\x8e\xb9 \xe2\x80\x83</name>")},
        {"overlong UTF-8", edit(name, "<name>\xc0\xaf</name>")},
        {"encoded surrogate", edit(name, "<name>\xed\xa0\x80</name>")},
        {"C1 control character", edit(name, "<name>\xc2\x85</name>")},
        {"no-break space only", edit(name, "<name>\xc2\xa0</name>")},
        {"CDATA end in text", edit(name, "<name>a]]>b</name>")},
        {"empty root", "<!DOCTYPE QZEditorFile><bank version=\"1.0\"/>"},
        {"name beginning with xml", edit("<template3>", "<template3><xmlname/>")},
        {"text after the root", saved + "x"},
        {"second root", saved + "<bank/>"},
        {"duplicate attribute", edit("version=\"1.0\"", "version=\"1.0\" version=\"2\"")},
        {"empty file", ""},
        {"undeclared entity", edit(name, "<name>&nbsp;</name>")},
        {"mismatched tag", edit("</name>", "</nam>")},
        // U+FEFF is a character of the text wherever it stands in it.
        {"U+FEFF starting a text", edit(name, "<name>" + bom + "My</name>"), QStringLiteral("\uFEFFMy")},
        {"U+FEFF after an entity", edit(name, "<name>a&amp;" + bom + "b</name>"), QStringLiteral("a&\uFEFFb")},
        {"U+FEFF after a child element", edit(name, "<name>a<i/>" + bom + "b</name>"), QStringLiteral("a\uFEFFb")},
        {"U+FEFF after a child's text", edit(name, "<name>a<i>x</i>" + bom + "b</name>"),
         QStringLiteral("ax\uFEFFb")},
        {"U+FEFF within a text", edit(name, "<name>a" + bom + "b</name>"), QStringLiteral("a\uFEFFb")},
        {"U+FEFF as the whole text", edit(name, "<name>" + bom + "</name>"), QStringLiteral("\uFEFF")},
        {"U+FEFF twice", edit(name, "<name>" + bom + bom + "</name>"), QStringLiteral("\uFEFF\uFEFF")},
        {"U+FEFF after a comment", edit(name, "<name>a<!--c-->" + bom + "b</name>"), QStringLiteral("a\uFEFFb")},
        {"U+FEFF after CDATA", edit(name, "<name><![CDATA[a]]>" + bom + "b</name>"), QStringLiteral("a\uFEFFb")},
        {"U+FEFF by reference", edit(name, "<name>&#xFEFF;My</name>"), QStringLiteral("\uFEFFMy")},
        {"U+FEFF starting every knob name", edit("<displayname>", "<displayname>" + bom)},
        {"U+FEFF in an attribute value", edit("version=\"1.0\"", "version=\"" + bom + "2.0\"")},
        {"byte-order mark", bom + saved},
        {"byte-order mark and U+FEFF starting a text", bom + edit(name, "<name>" + bom + "My</name>"),
         QStringLiteral("\uFEFFMy")},
        {"two byte-order marks", bom + bom + saved},
        {"U+FEFF before the root", edit("<bank", bom + "<bank")},
        // Line ends, references, CDATA and characters of four bytes in UTF-8.
        {"CR LF and CR in a text", edit(name, "<name>a\r\nb\rc</name>"), QStringLiteral("a\nb\nc")},
        {"CR LF by reference", edit(name, "<name>a&#13;&#10;b</name>"), QStringLiteral("a\r\nb")},
        {"CR LF in CDATA", edit(name, "<name><![CDATA[a\r\nb]]></name>"), QStringLiteral("a\nb")},
        {"CDATA between texts", edit(name, "<name>a<![CDATA[ <&> ]]>b</name>"), QStringLiteral("a <&> b")},
        {"CDATA of blanks", edit(name, "<name><![CDATA[ \t\xC2\xA0 ]]></name>"), QStringLiteral(" \t\u00A0 ")},
        {"blanks by reference", edit(name, "<name>&#32;&#160;&#x3000;</name>"), QStringLiteral("")},
        {"references of characters beyond the basic plane", edit(name, "<name>&#x1F600;&#128512;</name>"),
         QStringLiteral("\U0001F600\U0001F600")},
        {"four-byte characters after an entity and a tag",
         edit(name, "<name>&amp;\xF0\x9F\x98\x80<i/>\xF0\x9F\x98\x80</name>"), QStringLiteral("&\U0001F600\U0001F600")},
        {"comment in the document type's place", edit("<!DOCTYPE QZEditorFile>", "<!-- x --><!DOCTYPE QZEditorFile>")},
    };
    // The load, the DOM given the checked characters and the DOM given the
    // bytes, on one document.
    auto expectAgreement = [&](const QByteArray &what, const QByteArray &content, const QString &bankName = {}) {
        // Three fresh banks per case keep the comparison independent of the cases before.
        const int loaded = api.newBank();
        // Filled by the DOM from checked characters, while fromBytes below is filled by the DOM
        // from raw bytes.
        const int reference = api.newBank();
        const int fromBytes = api.newBank();
        QString loadError;
        const bool loadedOk = api.loadBankFile(loaded, writeFile(QStringLiteral("case.xml"), content), &loadError);

        // The DOM reads what the input guard passes, as the characters it checked.
        std::optional<XmlInputGuard::Refusal> refusal;
        // Gives either the decoded text or a refusal. The refusal is therefore read only in the
        // branch without text, where it supplies line and reason for the message the load is
        // expected to give.
        const std::optional<QString> text = XmlInputGuard::checkedText(content, BankDocument::MaxElements, &refusal);
        const QString referenceError = text
            ? documentReaderLoad(api, *text, reference)
            : QStringLiteral("Parse error at line %1. (").arg(refusal->line) + refusal->reason + ")";
        // An empty error from the DOM reading means success, so this compares the two verdicts,
        // and the next check compares their wording.
        EXPECT_EQ(loadedOk, referenceError.isEmpty()) << what.constData();
        EXPECT_EQ(loadError.toStdString(), referenceError.toStdString()) << what.constData();
        // Compared after a failure too: items applied before an error was found must be the same
        // ones in both readings.
        EXPECT_TRUE(banksEqual(loaded, reference)) << what.constData();

        // The DOM may judge raw bytes differently from checked characters, so the banks are
        // compared only where both accept the document. The reading comes first in the condition
        // and so runs for each case.
        if (documentReaderLoad(api, content, fromBytes).isEmpty() && loadedOk) {
            EXPECT_TRUE(banksEqual(loaded, fromBytes)) << what.constData();
        }
        // Tests for null and not for empty: a null name makes no demand, while an empty one, as
        // for the blanks given by reference, asks that the loaded name be empty.
        if (!bankName.isNull()) {
            EXPECT_TRUE(loadedOk) << what.constData() << ": " << qPrintable(loadError);
            EXPECT_EQ(api.stringValue(MemAddress(loaded, 30, -1, -1)), bankName) << what.constData();
        }
    };
    for (const Case &c : cases)
        expectAgreement(c.what, c.content, c.bankName);

    // What a document holds besides its elements and text, placed before,
    // inside and after the root of a small bank and of the preset bank. The
    // DOM takes one document type and only before the root; the stream
    // reader reports one wherever it stands.
    struct Structure { const char *what; QByteArray text; bool movesDocumentType = false; };
    // Where the document type is moved, the inserted text brings the only one the document will
    // have. At the start of the file the first entry gives a valid document again; inside or after
    // the root both readers have to agree on refusing it.
    const Structure structures[] = {
        {"document type moved", "<!DOCTYPE QZEditorFile>", true},
        {"second document type", "<!DOCTYPE QZEditorFile>"},
        {"other document type moved", "<!DOCTYPE Other>", true},
        {"document type with a system identifier moved", "<!DOCTYPE QZEditorFile SYSTEM \"bank.dtd\">", true},
        {"comment and document type moved", "<!-- note --><!DOCTYPE QZEditorFile>", true},
        {"instruction and document type moved", "<?editor keep?>\n<!DOCTYPE QZEditorFile>", true},
        {"XML declaration", "<?xml version=\"1.0\"?>"},
        {"processing instruction", "<?editor keep?>"},
        {"comment", "<!-- note -->"},
        {"CDATA section", "<![CDATA[x]]>"},
        {"text", "x"},
    };
    // Where a structure goes: before or after the first occurrence of a
    // marker, or at the end of the file.
    struct Place { const char *what; const char *marker; bool afterMarker; };
    // An empty marker is found at position 0, so the text goes to the very start; a null marker
    // skips the search and leaves the position at the end. "After the root" and "at the end"
    // differ by the line feed behind </bank>.
    const Place places[] = {
        {"at the start", "", false},
        {"before the root", "<bank", false},
        {"first in the root", "version=\"1.0\">", true},
        {"in the bank's name", "<name>", true},
        {"last in the root", "</bank>", false},
        {"after the root", "</bank>", true},
        {"at the end", nullptr, true},
    };
    QFile presetFile(QStringLiteral(QZ_PRESET_BANK_FILE));
    ASSERT_TRUE(presetFile.open(QIODevice::ReadOnly));
    struct Bank { const char *what; QByteArray content; };
    const Bank banks[] = {
        {"small bank", "<!DOCTYPE QZEditorFile>\n<bank version=\"1.0\">\n    <name>Small</name>\n</bank>\n"},
        {"preset bank", presetFile.readAll()},
    };
    for (const Bank &bank : banks) {
        for (const Structure &structure : structures) {
            QByteArray document = bank.content;
            if (structure.movesDocumentType) {
                const QByteArray documentType = "<!DOCTYPE QZEditorFile>\n";
                // The removal below counts characters, so the bank must begin with exactly this
                // line or something else would be cut away.
                ASSERT_TRUE(document.startsWith(documentType)) << bank.what;
                document.remove(0, documentType.size());
            }
            for (const Place &place : places) {
                qsizetype at = document.size();
                if (place.marker) {
                    at = document.indexOf(place.marker);
                    ASSERT_GE(at, 0) << bank.what << ": " << place.marker;
                    // For "first in the root" the match begins at the version attribute, and
                    // adding the marker's 14 characters moves the position to just behind the
                    // bracket of the start tag.
                    if (place.afterMarker)
                        at += qstrlen(place.marker);
                }
                // The structure is inserted into a copy, so the document stays as prepared for the
                // next place. Two banks, eleven structures and seven places give 154 comparisons.
                expectAgreement(QByteArray(structure.what) + " " + place.what + " of the " + bank.what,
                                QByteArray(document).insert(at, structure.text));
            }
        }
    }
}

// Whatever comes into a name (typed, pasted, imported, sent by the keyboard)
// reads back the same after a save: from the bank file by the load and by
// the toolkit's document reader (which earlier versions used), and from the
// template and knob clipboard documents. A text of nothing but blanks, which
// XML readers drop as layout, is written as CDATA; the one thing such a
// text cannot keep in XML, a carriage return, becomes a line feed as it
// comes in, as do the characters XML cannot hold at all become spaces.
TEST_F(BankFileTest, NamesOfBlanksReadBackAsTheyWereEntered)
{
    // What a name holds once entered, where that is not what was entered.
    struct Case { QString entered; QString held = {}; };
    // In a text of blanks, a carriage return with its line feed becomes one line feed and a lone
    // one becomes another: " \r \r\n\r" is held as " \n \n\n". Among other characters it is kept,
    // so "a\r\nb" needs no held value. Control characters turn into spaces first, which makes
    // "\x01\x1F" a text of blanks too.
    const Case cases[] = {
        {"   "},
        {" "},
        {"\t"},
        {" \t "},
        {"\n"},
        {" \n\n "},
        {"\r\n", "\n"},
        {"\r", "\n"},
        {" \r \r\n\r", " \n \n\n"},
        {QStringLiteral("\u00A0")},
        {QStringLiteral("\u00A0\u00A0 ")},
        {QStringLiteral("\u3000")},
        {QStringLiteral("\u2003\u2009\u202F")},
        {QStringLiteral("\u2028")},
        {QStringLiteral("\u0085")},
        {QStringLiteral("\x01\x1F"), "  "},
        {QStringLiteral("\t\x0B\x0C"), "\t  "},
        {""},
        // Blanks around and within text, and text that only looks blank.
        {" a "},
        {"\ta\t"},
        {"a\r\nb"},
        {"\r\nx\r\n"},
        {"x\r"},
        {QStringLiteral("\u00A0a\u00A0")},
        {QStringLiteral("\u3000x\u3000")},
        {QStringLiteral("\uFEFF")},
        {QStringLiteral("\uFEFF \u00A0")},
        {QStringLiteral("\u200B")},
        {" ]]> "},
        {QStringLiteral(" \U0001F600 ")},
    };
    // A knob's name takes at most seven characters, so the text is cut before it is stored and
    // before it is compared. The longest case has six, so none is shortened here.
    auto knobName = [](const QString &text) { return text.left(7); };
    for (const Case &c : cases) {
        // Blanks cannot be told apart in a failure message, so the text is shown as the
        // hexadecimal bytes of its UTF-8 form.
        const QString what = QString::fromLatin1(QString(c.entered).toUtf8().toHex(' '));
        const QString held = c.held.isNull() ? c.entered : c.held;
        const int source = api.newBank();
        api.setStringValue(MemAddress(source, 30, -1, -1), c.entered);
        api.setStringValue(MemAddress(source, 0, 8, -1), c.entered);
        api.setStringValue(MemAddress(source, 0, 10, -1), c.entered);
        api.setStringValue(MemAddress(source, 0, 5, 0), knobName(c.entered));
        // Checked before any saving: the replacement of characters happens when a text is stored,
        // so the later comparisons work with texts that the file can hold.
        EXPECT_EQ(api.stringValue(MemAddress(source, 30, -1, -1)), held) << qPrintable(what);
        EXPECT_EQ(api.stringValue(MemAddress(source, 0, 8, -1)), held) << qPrintable(what);
        EXPECT_EQ(api.stringValue(MemAddress(source, 0, 10, -1)), held) << qPrintable(what);
        EXPECT_EQ(api.stringValue(MemAddress(source, 0, 5, 0)), knobName(held)) << qPrintable(what);

        ASSERT_TRUE(api.saveBankFile(source, path("names.xml")));
        const QByteArray saved = readFile(path("names.xml"));
        const int loaded = api.newBank();
        QString error;
        EXPECT_TRUE(api.loadBankFile(loaded, path("names.xml"), &error)) << qPrintable(what) << qPrintable(error);
        EXPECT_TRUE(banksEqual(source, loaded)) << qPrintable(what) << "\n" << saved.left(200).constData();
        const int documentRead = api.newBank();
        // Gives the saved bytes directly to the DOM, without the loader's checks; the empty text
        // means that it found no error.
        EXPECT_EQ(documentReaderLoad(api, saved, documentRead), QString()) << qPrintable(what);
        EXPECT_TRUE(banksEqual(source, documentRead)) << qPrintable(what);

        // The clipboard documents, as the editor's pages write and read them.
        const auto pasted = [](QDomDocument written, const QDomElement &element) {
            // Goes through bytes and a second parse on purpose. Handing the element over as it is
            // would skip the step in which a parser drops text made of blanks.
            written.appendChild(element);
            QDomDocument read;
            EXPECT_TRUE(read.setContent(written.toByteArray(1)));
            return read.documentElement();
        };
        QDomDocument templateDocument(QStringLiteral("QZEditorTemplate"));
        const QDomElement templ = api.writeTemplateElement(templateDocument, source, 0);
        // Reads into template 7, while the source's names are in template 0; a result equal to the
        // source's template 0 has to come from this paste and not from the file loaded above.
        ASSERT_TRUE(api.readTemplateElement(pasted(templateDocument, templ), loaded, 7));
        EXPECT_TRUE(templatesEqual(source, 0, loaded, 7)) << qPrintable(what);
        QDomDocument knobDocument(QStringLiteral("QZEditorKnob"));
        const QDomElement knob = api.writeKnobElement(knobDocument, source, 0, 5);
        // Parameter 0 of knob 5 in the source is compared with knob 2 of template 8, a place the
        // test has not written to before.
        ASSERT_TRUE(api.readKnobElement(pasted(knobDocument, knob), loaded, 8, 2));
        EXPECT_EQ(api.stringValue(MemAddress(loaded, 8, 2, 0)), knobName(held)) << qPrintable(what);
    }
}

// A text of blanks is written as CDATA, which every reader this program has
// had reads back as it is; any other text is written as before.
TEST_F(BankFileTest, OnlyTextsOfBlanksAreWrittenAsCData)
{
    // Covers the bank's name, template names and a display name, as each is written at its own
    // depth. The template name " a " has a letter in it and must stay ordinary text.
    api.setStringValue(MemAddress(3, 30, -1, -1), QStringLiteral(" \u00A0"));
    api.setStringValue(MemAddress(3, 0, 8, -1), QStringLiteral("\t"));
    api.setStringValue(MemAddress(3, 1, 8, -1), QStringLiteral(" a "));
    api.setStringValue(MemAddress(3, 2, 3, 0), QStringLiteral("\r\n"));
    const QByteArray bytes = api.bankFileBytes(3);
    EXPECT_TRUE(bytes.contains("\n    <name><![CDATA[ \xC2\xA0]]></name>\n"));
    EXPECT_TRUE(bytes.contains("\n        <name><![CDATA[\t]]></name>\n"));
    EXPECT_TRUE(bytes.contains("\n        <name> a </name>\n"));
    // The carriage return was already dropped when the name was stored, so the section holds a
    // single line feed.
    EXPECT_TRUE(bytes.contains("\n            <displayname><![CDATA[\n]]></displayname>\n"));
    // Three of the four texts are nothing but blanks; a count above 3 would mean that the " a " or
    // one of the bank's untouched names was wrapped as well.
    EXPECT_EQ(bytes.count("CDATA"), 3);
}

} // namespace
