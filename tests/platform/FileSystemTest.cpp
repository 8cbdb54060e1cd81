#include "platform/DirectoryListing.h"
#include "platform/KnownFolders.h"
#include "platform/WindowsExecutable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(names, (QList<QByteArray>{".", "..", "B.dll", "Sub", "a.dll", "b.dll", "link", "\xc3\xa9.dll"}));
    EXPECT_EQ(folders, (QList<QByteArray>{".", "..", "Sub", "link"}));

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
    QFile::setPermissions(dir.filePath("readme.txt"), QFile::ReadOwner | QFile::ExeOwner);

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
    qunsetenv("COMMONPROGRAMFILES");
    EXPECT_TRUE(platform::KnownFolders::commonProgramFiles().isEmpty());
    if (!saved.isNull())
        qputenv("COMMONPROGRAMFILES", saved);

    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    EXPECT_EQ(platform::KnownFolders::applicationData(), dir.path());
    qputenv("XDG_DATA_HOME", savedDataHome);
}
