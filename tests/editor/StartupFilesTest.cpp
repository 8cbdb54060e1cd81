// What the window meets in its own files at start: the settings store and
// the user banks, placed as a hostile user would place them. Each start must
// show the window at once and leave what it cannot use alone.
#include "MainWindowFixture.h"

#include "device/model/AddressTransTable.h"
#include "device/binding/MemProxy.h"
#include "editor/files/BankFacts.h"
#include "platform/SettingsFile.h"
#include "tests/support/Watchdog.h"
#include "tests/editor/BankXml.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The tests plant a file here before open(), so this must be the very path the window's settings
// use under the fixture's home. Otherwise a planted file would have no effect on the start.
QString settingsPath(const QTemporaryDir &home)
{
    return home.filePath("settings/Tolvex/QZ Editor.conf");
}

// A device node where the system lets a test make one, else a FIFO: both are
// files no save may replace.
QByteArray makeSpecialFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Making a character device usually needs privileges. Without them mknod returns nonzero and a
    // FIFO is made under the same name instead.
    if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        ::mkfifo(name.constData(), 0600);
    return name;
}

// By default a link is reported as a link, since lstat does not follow it; followLinks asks for
// the type of what it names. 0 means nothing could be found there. As 0 is no file type, comparing
// two results also shows that a missing file stayed missing.
mode_t typeOf(const QString &path, bool followLinks = false)
{
    struct stat status = {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

// Follows links. 0 stands for a file that cannot be examined, so a caller has to rule it out
// before comparing two results.
ino_t inodeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Returns nothing because the ASSERT macros need a void function; a failed one leaves this helper,
// not the test that called it. The folder is made first, as no start may have created it yet, and
// an existing file is replaced whole.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings followed by keys the editor never reads, to exactly that size.
QByteArray paddedTo(const QByteArray &settings, qint64 size)
{
    // The leading newline ends an unfinished last line, and the new section keeps the padding keys
    // out of the caller's groups. The size must be at least that of the settings with this
    // heading: the loop only adds.
    QByteArray padded = settings + "\n[Padding]\n";
    for (int i = 0; padded.size() < size; ++i) {
        const qint64 left = size - padded.size();
        const QByteArray key = "Key" + QByteArray::number(i) + "=";
        // A key needs room for its name, one value character and a newline. With 5 bytes left and
        // "Key7=" to write, 5 <= 6 holds and five newlines fill the rest; with 7 left the key fits
        // exactly.
        if (left <= key.size() + 1) {
            padded += QByteArray(left, '\n');
            break;
        }
        // The value leaves one byte for its newline: with 100 bytes left and a 5-byte key it gets
        // 94, and 5 + 94 + 1 makes 100.
        padded += key + QByteArray(std::min<qint64>(60000, left - key.size() - 1), 'p') + "\n";
    }
    return padded;
}

} // namespace

// Each case plants something at the settings path, runs a whole start and closing, and compares
// file types and contents from before and after. An unusable store must cost one warning and
// nothing else, while a usable one must receive the moved window's position.
TEST_F(MainWindowFixture, TheSettingsStoreIsUsedOnlyWhenItIsARegularFileOfSettingsSize)
{
    struct Case
    {
        const char *what;
        // Places what lies at the settings path; returns the file that must
        // be left as it was (the path itself or what a link names).
        std::function<QString(const QString &path)> place;
        bool usable;
    };
    const QString folder = home.filePath("elsewhere");
    QDir().mkpath(folder);
    const Case cases[] = {
        {"a FIFO",
         [](const QString &path) {
             ::mkfifo(QFile::encodeName(path).constData(), 0600);
             // Opening a FIFO for reading normally blocks until a writer comes, so a start that
             // simply opened its settings would hang here and overrun the watchdog.
             return path;
         },
         false},
        {"a link to a device node",
         [&](const QString &path) {
             const QString node = folder + "/node";
             makeSpecialFile(node);
             QFile::link(node, path);
             return node;
         },
         false},
        {"a link to a folder",
         [&](const QString &path) {
             QDir().mkpath(folder + "/folder");
             QFile::link(folder + "/folder", path);
             return folder + "/folder";
         },
         false},
        {"a link that names nothing",
         [&](const QString &path) {
             // The target's type is 0 before the start and must still be 0 afterwards, so a save
             // that created the missing file would be noticed.
             QFile::link(folder + "/nothing", path);
             return folder + "/nothing";
         },
         false},
        {"a file larger than any settings",
         [](const QString &path) {
             // The text is well formed and holds a valid WindowX, which leaves the size as the
             // reason to refuse it.
             writeFile(path, "[General]\nWindowX=40\nPadding=" + QByteArray(2 * 1024 * 1024, 'a') + "\n");
             return path;
         },
         false},
        {"a link to a regular file",
         [&](const QString &path) {
             writeFile(folder + "/settings.conf", "[General]\nWindowX=40\nWindowY=30\n");
             QFile::link(folder + "/settings.conf", path);
             return folder + "/settings.conf";
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = settingsPath(home);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Removes a link itself, not what it names.
        QFile::remove(path);
        const QString kept = c.place(path);
        const mode_t pathType = typeOf(path);
        const mode_t keptType = typeOf(kept);
        // Only a regular file is read. Reading a FIFO here would block the test itself.
        const QByteArray keptContent = keptType == S_IFREG ? [&] {
            QFile file(kept);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }() : QByteArray();
        messages.clear();
        {
            const Watchdog watchdog(std::string("the window with ") + c.what + " as its settings", 2s);
            // The move gives the closing something to store: 70 differs from the WindowX=40
            // planted in the linked file. The window is destroyed inside the block so that the
            // watchdog covers the closing's save too.
            open().move(70, 80);
            window.reset();
        }
        // The link is not followed here, so a save that renamed a new file over the link would
        // show as a regular file in its place.
        EXPECT_EQ(typeOf(path), pathType) << "the path itself is left as it was";
        if (c.usable) {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(typeOf(kept), S_IFREG);
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains("WindowX=70")) << "written through the link";
        } else {
            // The count covers start and closing together. It is asserted because first() needs an
            // entry.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.first().icon, QMessageBox::Warning);
            EXPECT_TRUE(messages.first().text.startsWith("Settings : ")) << qPrintable(messages.first().text);
            EXPECT_EQ(typeOf(kept), keptType) << "what the path names is left alone";
            if (keptType == S_IFREG) {
                QFile file(kept);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), keptContent);
            }
        }
        QFile::remove(path);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

// The second start puts the window where the first one left it, so its closing has no new value to
// store. The inode reveals a file that was replaced, the modification time one that was written in
// place.
TEST_F(MainWindowFixture, AStartThatChangesNoSettingRewritesNothing)
{
    {
        const Watchdog watchdog("a first and a second start", 4s);
        open().move(40, 30);
        window.reset();
        const QString path = settingsPath(home);
        const ino_t written = inodeOf(path);
        // Without a file both inodes would be 0 and the comparison below would hold for nothing.
        ASSERT_NE(written, ino_t(0));
        const QDateTime modified = QFileInfo(path).lastModified();

        open().move(40, 30);
        window.reset();
        EXPECT_EQ(inodeOf(path), written) << "a save replaces the file under a new inode";
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    }
}

TEST_F(MainWindowFixture, AStoredValueLongerThanAnySettingLeavesTheOthersRead)
{
    // 1 MB of a folder name, in a file still of settings size: the start
    // goes on at once, and the values beside it are read as they are (what
    // such a value reads as is SettingsFile's own test).
    const QByteArray huge(1000 * 1000, 'x');
    // The huge value stands before the window's keys, so the reader has to get past it to reach
    // them.
    writeFile(settingsPath(home), "[General]\nWorkingFolder=/" + huge + "\nWindowX=40\nWindowY=30\n");
    const Watchdog watchdog("the window with 1 MB settings values", 2s);
    EditorMainWindow &w = open();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(w.pos(), QPoint(40, 30)) << "the values that fit are read";
}

// Each case starts with one bank file in an otherwise empty data folder. The name limit is tried
// on both sides: 255 characters are kept, 256 are replaced by "no title". An unreadable file name
// moves the file aside, while a name that is too long leaves it untouched.
TEST_F(MainWindowFixture, UserBanksWithHostileNamesStartTheWindowAtOnce)
{
    const QString accents = QString(QChar(0x0301)).repeated(20000);
    struct Case
    {
        const char *what;
        // Kept as bytes, because \xff\xfe is not valid UTF-8 and may not survive the way through a
        // QString.
        QByteArray fileName;
        QString bankName;
        // The message the start shows, if any, the name the bank gets, and
        // whether the file is moved aside.
        QString message;
        QString shownName;
        bool movedAside;
    };
    const QString tooLong = QStringLiteral("Bank User : Bank name is too long. The bank is loaded as \"no title\".");
    const Case cases[] = {
        {"a bank name of 20,000 combining accents", "UserBankAccents.xml", "Za" + accents, tooLong, "no title", false},
        {"a bank name just longer than a name can be", "UserBankLong.xml", QString(256, 'n'), tooLong, "no title",
         false},
        {"a bank name as long as a name can be", "UserBankLongest.xml", QString(255, 'n'), QString(),
         QString(255, 'n'), false},
        {"a file name that is not UTF-8", "UserBank\xff\xfe.xml", "Latin", "Bank User : File name is not readable.",
         QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        const QByteArray content = bankXml(c.bankName);
        const QByteArray path = QFile::encodeName(dataFolder()) + '/' + c.fileName;
        {
            // fopen takes the bytes as they are, whereas QFile would encode a QString for the
            // name.
            FILE *file = std::fopen(path.constData(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(content.constData(), 1, size_t(content.size()), file);
            std::fclose(file);
        }
        messages.clear();
        {
            const Watchdog watchdog(std::string("the window with ") + c.what, 2s);
            open();
            // Showing the library, delivering posted events and grabbing the window make it lay
            // out and paint within the watchdog's time. A name that is slow to draw would
            // otherwise go unnoticed.
            window->viewLibrary();
            QCoreApplication::sendPostedEvents();
            window->grab();
        }
        if (!c.movedAside) {
            if (c.message.isEmpty()) {
                EXPECT_TRUE(messages.isEmpty());
            } else {
                ASSERT_EQ(messages.size(), 1);
                EXPECT_EQ(messages.first().text, c.message);
            }
            EXPECT_EQ(bankName(BankFacts::FirstUserBank), c.shownName);
            QFile file(QFile::decodeName(path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the file keeps its name";
            EXPECT_EQ(file.readAll(), content) << "and its contents: nothing was saved";
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.first().text, c.message);
            // Asked with the raw bytes, so it is the original name that must be gone.
            EXPECT_NE(::access(path.constData(), F_OK), 0) << "renamed";
            const QStringList moved = QDir(dataFolder()).entryList({"ErrorUserBank*.xml"});
            ASSERT_EQ(moved.size(), 1);
            QFile file(dataFolder() + '/' + moved.first());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), content);
        }
        // Both are dropped so that the next case reads its own data folder afresh.
        window.reset();
        api.reset();
    }
}

// Names are gathered in two ways: from the form files as text, then from the live objects of an
// open window, which also have the names set in code.
TEST_F(MainWindowFixture, EveryBoundNameIsOneTheAddressTableKnows)
{
    // An unknown name binds to item 0 without a word; a misspelt one in a
    // form or a notifier would edit the wrong item.
    const auto known = [](const QString &name) {
        // A name may be a path, and each part is looked up separately: "A/B" needs both "A" and
        // "B" in the table.
        const AddressTransTable::NameMap table = addressNames.table();
        const QStringList parts = name.split(u'/');
        return std::all_of(parts.begin(), parts.end(), [&](const QString &part) { return table.contains(part); });
    };

    int formNames = 0;
    QDirIterator forms(QStringLiteral(QZ_FORMS_DIR), {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (forms.hasNext()) {
        const QString form = forms.next();
        QFile file(form);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(form);
        QXmlStreamReader reader(&file);
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"property"
                || reader.attributes().value("name") != u"namedAddress")
                continue;
            // The name is the text of the element inside the property, so the reader has to step
            // into that child before taking the text.
            reader.readNextStartElement();
            const QString name = reader.readElementText();
            ++formNames;
            EXPECT_TRUE(known(name)) << qPrintable(QFileInfo(form).fileName()) << ": " << qPrintable(name);
        }
        // atEnd() is also true after a parse error, so a broken form would otherwise pass as fully
        // scanned.
        EXPECT_FALSE(reader.hasError()) << qPrintable(form);
    }
    // A wrong forms folder would yield no names and no failures.
    EXPECT_GT(formNames, 0);

    // The notifiers and controls the window and its pages name in code.
    int boundObjects = 0;
    const QList<QObject *> objects = open().findChildren<QObject *>();
    for (QObject *object : objects) {
        const MemProxy *proxy = qobject_cast<MemProxy *>(object);
        if (!proxy || proxy->namedAddress().isEmpty())
            continue;
        ++boundObjects;
        EXPECT_TRUE(known(proxy->namedAddress()))
            << qPrintable(object->metaObject()->className()) << ": " << qPrintable(proxy->namedAddress());
    }
    // The open window holds bindings from its forms and from code, so it must have more than the
    // forms alone.
    EXPECT_GT(boundObjects, formNames);
}

TEST_F(MainWindowFixture, AStartThatChangesNothingLeavesASettingsFileAtItsCapUsable)
{
    // As in the program, the MIDI port accessor keeps its port identities
    // in the window's settings file, and refreshes them before the window
    // reads it.
    QSettings::setDefaultFormat(QSettings::NativeFormat);
    const QString path = settingsPath(home);
    driver->addInput("Pad-1");
    driver->addOutput("Pad-1");
    settings().setValue("PortName", "Not Assigned");
    open().move(40, 30);
    window.reset();
    api.reset();
    const QByteArray withPorts = contentOf(path);
    // Makes sure the sample really holds port identities, or the cases with ports would test
    // nothing about them.
    ASSERT_TRUE(withPorts.contains("portIds")) << withPorts.constData();

    const qint64 cap = platform::SettingsFile::MaxFileSize;
    struct Case
    {
        const char *what;
        qint64 size;
        bool ports;  // the ports stored above are present; else no port at all
        bool usable;
    };
    const Case cases[] = {
        {"a byte below the cap", cap - 1, true, true},
        {"at the cap", cap, true, true},
        {"a byte past the cap", cap + 1, true, false},
        {"at the cap, with no MIDI port present or stored", cap, false, true},
        {"small, with no MIDI port present or stored", 4096, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Ports of the previous case must not carry over, or a case without ports would still
        // store identities.
        driver->reset();
        if (c.ports) {
            driver->addInput("Pad-1");
            driver->addOutput("Pad-1");
        }
        const QByteArray settings = c.ports ? withPorts : "[General]\nPortName=Not Assigned\nWindowX=40\nWindowY=30\n";
        const QByteArray padded = paddedTo(settings, c.size);
        writeFile(path, padded);
        // One byte decides between usable and refused, so the padding's exact length is checked
        // first.
        ASSERT_EQ(QFileInfo(path).size(), c.size);
        messages.clear();
        {
            const Watchdog watchdog(std::string("a start on settings ") + c.what, 4s);
            EditorMainWindow &w = open();
            if (c.usable) {
                EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.value(0).text);
                EXPECT_EQ(w.pos(), QPoint(40, 30)) << "the window's store reads the file";
            } else {
                ASSERT_EQ(messages.size(), 1);
                EXPECT_TRUE(messages.first().text.contains("is too large")) << qPrintable(messages.first().text);
            }
            // The same position as in the file: the closing has nothing new to store.
            w.move(40, 30);
            window.reset();
            api.reset();
        }
        EXPECT_TRUE(contentOf(path) == padded) << "the file is left byte for byte";
    }
}
