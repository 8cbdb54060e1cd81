// A settings save killed at each of its steps, and in the middle of a loop
// of saves: the settings file is always the old one or the new one whole,
// and what the save left beside it (its new file, the folder it made its
// text in) is of its own, which the next start removes; nothing is left in
// the system's temporary folder. The lock of a save stays at a start while
// its holder lives.
#include "editor/files/LeftoverTemporaries.h"
#include "platform/FileReplacement.h"
#include "platform/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using Step = platform::SettingsFile::SaveStep;

struct SettingsFolder
{
    QString file() const { return folder.filePath(QStringLiteral("Org/App.ini")); }
    QStringList besideTheFile() const
    {
        return QDir(QFileInfo(file()).path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QTemporaryDir folder;
    // What the saver takes for the system's temporary folder: a save leaves
    // nothing there.
    QTemporaryDir temporaries;
};

int storedRound(const QString &file)
{
    const QSettings settings(file, QSettings::IniFormat);
    return settings.status() == QSettings::NoError ? settings.value(QStringLiteral("Round"), -1).toInt() : -1;
}

void startSaver(QProcess &saver, const SettingsFolder &settings, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), settings.temporaries.path());
    saver.setProcessEnvironment(environment);
    saver.start(QStringLiteral(QZ_SETTINGS_SAVER_PATH), QStringList{settings.folder.path()} + arguments);
}

// Runs the saver to its end; its exit, normal or by a signal.
QProcess::ExitStatus runSaver(QProcess &saver, const SettingsFolder &settings, const QStringList &arguments)
{
    startSaver(saver, settings, arguments);
    if (!saver.waitForFinished(30000))
        saver.kill();
    saver.waitForFinished(5000);
    return saver.exitStatus();
}

// What a start does beside the settings file, then checks that only the
// file is left and that it can be saved again.
void startAndCheck(const SettingsFolder &settings)
{
    EXPECT_TRUE(QDir(settings.temporaries.path()).isEmpty()) << "the save left a copy in the temporary folder";
    for (const QString &name : settings.besideTheFile()) {
        EXPECT_TRUE(name == QLatin1String("App.ini") || name == QLatin1String("App.ini.lock")
                    || platform::FileReplacement::isTemporaryName(name, QStringLiteral("App.ini")))
            << qPrintable(name);
    }
    LeftoverTemporaries::removeBesideSettings(settings.file(), QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(settings.besideTheFile(), QStringList{QStringLiteral("App.ini")});

    QProcess saver;
    ASSERT_EQ(runSaver(saver, settings, {QStringLiteral("once")}), QProcess::NormalExit);
    EXPECT_EQ(saver.exitCode(), 0) << "a save after the start";
    EXPECT_EQ(storedRound(settings.file()), 1000);
}

// The folders beside the settings file a save made its text in.
QFileInfoList scratchFoldersBeside(const SettingsFolder &settings)
{
    QFileInfoList folders;
    for (const QFileInfo &entry :
         QDir(QFileInfo(settings.file()).path()).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (platform::FileReplacement::isTemporaryName(entry.fileName(), QStringLiteral("App.ini")))
            folders.append(entry);
    }
    return folders;
}

} // namespace

TEST(SettingsLeftovers, ASaveStoppedAtEachStepLeavesAWholeFileAndNothingAStartKeeps)
{
    struct Case { const char *what; Step step; int round; };
    const Case cases[] = {
        {"a new file made", Step::Staged, 1},
        {"the new file written", Step::Written, 1},
        {"the new file read back", Step::Checked, 1},
        {"the new file read back and synced", Step::Synced, 1},
        {"the new file in the old one's place", Step::Replaced, 2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SettingsFolder settings;
        {
            QSettings seed(settings.file(), QSettings::IniFormat);
            seed.setValue(QStringLiteral("Round"), 1);
        }
        QProcess stopped;
        ASSERT_EQ(runSaver(stopped, settings, {QStringLiteral("stop"), QString::number(int(c.step))}),
                  QProcess::CrashExit)
            << "the save did not reach the step: " << stopped.readAllStandardError().constData();
        EXPECT_EQ(storedRound(settings.file()), c.round);
        // The save's own folder, the user's alone, with the new text read back in it.
        const QFileInfoList scratch = scratchFoldersBeside(settings);
        ASSERT_EQ(scratch.size(), 1);
        struct stat status = {};
        ASSERT_EQ(::lstat(QFile::encodeName(scratch.first().filePath()).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode_t(0700));
        EXPECT_TRUE(QFileInfo::exists(scratch.first().filePath() + QStringLiteral("/checked")));
        startAndCheck(settings);
    }
}

// Killed wherever a loop of saves happens to be, the toolkit's own writing
// of the new file included.
TEST(SettingsLeftovers, ASaveKilledAnywhereLeavesAWholeFileAndNothingAStartKeeps)
{
    for (const int savesBeforeKill : {1, 7, 40}) {
        SCOPED_TRACE(savesBeforeKill);
        SettingsFolder settings;
        QProcess saver;
        startSaver(saver, settings, {QStringLiteral("loop")});
        ASSERT_TRUE(saver.waitForStarted(10000));
        QByteArray said;
        while (said.count("saved\n") < savesBeforeKill && saver.state() != QProcess::NotRunning) {
            saver.waitForReadyRead(1000);
            said += saver.readAllStandardOutput();
        }
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished(10000));
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit) << saver.readAllStandardError().constData();
        said += saver.readAllStandardOutput();
        const int saves = int(said.count("saved\n"));
        // The last confirmed save, or the one under way.
        const int round = storedRound(settings.file());
        EXPECT_GE(round, saves);
        EXPECT_LE(round, saves + 1);
        startAndCheck(settings);
    }
}

// The lock of the settings' saves, held by another program's save while a
// start cleans up: it stays while its holder lives, also before the holder
// has written its name in it, and goes at the next start once the holder
// has died without giving it up.
TEST(SettingsLeftovers, TheLockOfASaveGoesOnlyOnceItsHolderHasDied)
{
    for (const char *holding : {"hold", "hold-unnamed"}) {
        SCOPED_TRACE(holding);
        SettingsFolder settings;
        {
            QSettings seed(settings.file(), QSettings::IniFormat);
            seed.setValue(QStringLiteral("Round"), 1);
        }
        const QString lock = platform::SettingsFile::lockPathFor(settings.file());
        QProcess holder;
        startSaver(holder, settings, {QString::fromLatin1(holding)});
        ASSERT_TRUE(holder.waitForStarted(10000));
        QByteArray said;
        while (!said.contains("held\n") && holder.state() != QProcess::NotRunning) {
            holder.waitForReadyRead(1000);
            said += holder.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("held\n")) << holder.readAllStandardError().constData();

        // A start later than the lock was made.
        LeftoverTemporaries::removeBesideSettings(settings.file(), QDateTime::currentDateTime().addSecs(1));
        EXPECT_TRUE(QFileInfo::exists(lock)) << "a lock its holder keeps was removed";

        holder.kill();
        ASSERT_TRUE(holder.waitForFinished(10000));
        ASSERT_TRUE(QFileInfo::exists(lock)) << "the holder's kill removed its lock";
        EXPECT_EQ(LeftoverTemporaries::removeBesideSettings(settings.file(), QDateTime::currentDateTime().addSecs(1)),
                  1);
        EXPECT_EQ(settings.besideTheFile(), QStringList{QStringLiteral("App.ini")});
    }
}
