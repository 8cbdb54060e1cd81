/*
 * Covers looking up a program's registered path in two stages: key returns an entry as stored, and
 * registeredPath applies the read rules for name, type, length and terminator to it. The first
 * test feeds those rules from an in-memory registry. The others read entries from INI or JSON
 * files, either named directly or chosen through QZ_APP_PATHS_FILE.
 */
#include "platform/AppPathsFile.h"

#include "tests/support/FakeAppPathsRegistry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::AppPathsKey;
using platform::RegistryValueType;

namespace {

// The type keeps its default, which registeredPath accepts; a test that needs another type sets it
// afterwards.
AppPathsKey stringKey(const QByteArray &value)
{
    AppPathsKey key;
    key.opened = true;
    key.hasPath = true;
    key.value = value;
    return key;
}

// A failed ASSERT leaves only this helper, not the calling test. The file is flushed and closed
// when it goes out of scope, so callers can read it straight away.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(AppPathsRegistry, RegisteredPathFollowsTheRegistryReadRules)
{
    AppPathsKey noPath;
    noPath.opened = true;
    AppPathsKey expandable = stringKey("/opt/x");
    expandable.type = RegistryValueType::ExpandString;

    FakeAppPathsRegistry registry;
    // Explicit sizes keep zero bytes inside the values: 11 characters and a terminator make 12. A
    // value of 259 characters plus terminator still fits, one more is refused, and an embedded
    // zero ends the path early. "KeyOnly.exe" has a usable path so that a wrong second try for
    // "Key Only" would show up.
    registry.addKey("Blank Name.exe", stringKey(QByteArray("/opt/blank/\0", 12)))
        .addKey("NoBlanks.exe", stringKey("/opt/noblanks/"))
        .addKey("Key Only.exe", noPath)
        .addKey("KeyOnly.exe", stringKey("/never/used/"))
        .addKey("Expand.exe", expandable)
        .addKey("Fits.exe", stringKey(QByteArray(259, 'a') + '\0'))
        .addKey("TooLong.exe", stringKey(QByteArray(260, 'a') + '\0'))
        .addKey("Embedded.exe", stringKey(QByteArray("/opt/a\0junk", 11)));

    struct Case {
        const char *program;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"Blank Name", QByteArray("/opt/blank/")},
        {"blank name", QByteArray("/opt/blank/")}, // key names ignore case
        {"No Blanks", QByteArray("/opt/noblanks/")}, // key missing: the name without blanks is tried
        {"Key Only", std::nullopt},                  // key opened without value: no second try
        {"Expand", std::nullopt},
        {"Fits", QByteArray(259, 'a')},
        {"TooLong", std::nullopt},
        {"Embedded", QByteArray("/opt/a")},
        {"Missing", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(registry.registeredPath(QString::fromLatin1(c.program)), c.expected) << c.program;
}

TEST(AppPathsFile, ReadsIniAndJsonEntries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("apppaths.ini");
    // Mixed line endings, blanks around the equals sign and a comment line must not end up in the
    // names or values.
    writeFile(ini, "; registered programs\n"
                   "[Veltra 9.exe]\r\n"
                   "Path = /opt/Veltra 9/\r\n"
                   "[Ostrik 8.exe]\n"
                   "Path=/opt/Ostrik 8/\n"
                   "Type=REG_EXPAND_SZ\n"
                   "[Empty.exe]\n");
    const QString json = dir.filePath("apppaths.json");
    writeFile(json, R"({"Veltra 9.exe": {"Path": "/opt/Veltra 9/"},
                        "Ostrik 8.exe": {"Path": "/opt/Ostrik 8/", "Type": "REG_EXPAND_SZ"},
                        "Empty.exe": {}})");

    // Both formats describe the same three entries, so one set of checks has to hold for each.
    for (const QString &path : {ini, json}) {
        const platform::AppPathsFile file(path);
        EXPECT_EQ(file.registeredPath("Veltra 9"), QByteArray("/opt/Veltra 9/")) << path.toStdString();
        // key takes the full name with its extension, ignores case and reports even an expandable
        // entry. It is registeredPath that rejects the type, two checks further down.
        const AppPathsKey ostrik = file.key("ostrik 8.EXE");
        EXPECT_TRUE(ostrik.opened);
        EXPECT_EQ(ostrik.type, RegistryValueType::ExpandString);
        EXPECT_FALSE(file.registeredPath("Ostrik 8"));
        // A section without a path exists but has no value, which differs from a section that is
        // absent. Only an absent one lets the lookup try the name without blanks.
        const AppPathsKey empty = file.key("Empty.exe");
        EXPECT_TRUE(empty.opened);
        EXPECT_FALSE(empty.hasPath);
        EXPECT_FALSE(file.key("Other.exe").opened);
    }
}

TEST(AppPathsFile, MissingOrUnsetFileHasNoEntries)
{
    // A file that cannot be found acts as an empty registry and raises no error.
    EXPECT_FALSE(platform::AppPathsFile("/nonexistent/apppaths.ini").key("Veltra 9.exe").opened);

    // Cleared first so that a setting inherited from the surrounding environment cannot decide the
    // result. fromEnvironment still returns a usable object without it.
    qunsetenv("QZ_APP_PATHS_FILE");
    EXPECT_FALSE(platform::AppPathsRegistry::fromEnvironment()->registeredPath("Veltra 9"));

    QTemporaryDir dir;
    const QString ini = dir.filePath("apppaths.ini");
    writeFile(ini, "[Veltra 9.exe]\nPath=/opt/v9/\n");
    qputenv("QZ_APP_PATHS_FILE", QFile::encodeName(ini));
    // The variable is consulted again on this call, so the file set just above takes effect within
    // the same process.
    EXPECT_EQ(platform::AppPathsRegistry::fromEnvironment()->registeredPath("Veltra 9"), QByteArray("/opt/v9/"));
    // The environment belongs to the whole process, and the file disappears with its temporary
    // directory, so later tests must not find this setting.
    qunsetenv("QZ_APP_PATHS_FILE");
}

// A stand-in far larger than any set of registry keys (here one 100 MB line
// after a valid entry) is not read at all, rather than parsed for seconds.
TEST(AppPathsFile, OversizedFileHasNoEntries)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("apppaths.ini");
    // The valid entry comes first, so a lookup that merely gave up at the long line would still
    // find it.
    writeFile(ini, "[Veltra 9.exe]\nPath=/opt/v9/\n" + QByteArray(100 * 1024 * 1024, 'x'));
    EXPECT_FALSE(platform::AppPathsFile(ini).key("Veltra 9.exe").opened);
    // Opening for writing replaces the large file. About 1 MB is still accepted, and the semicolon
    // turns the filler into a comment, so size is what this case tests.
    writeFile(ini, "[Veltra 9.exe]\nPath=/opt/v9/\n;" + QByteArray(1000 * 1000, 'x'));
    EXPECT_TRUE(platform::AppPathsFile(ini).key("Veltra 9.exe").opened);
}
