// A settings save killed at each of its steps, and in the middle of a loop
// of saves: the settings file is always the old one or the new one whole,
// and what the save left beside it is of its own, which the next start
// removes.
#include "editor/files/LeftoverTemporaries.h"
#include "platform/FileReplacement.h"
#include "platform/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using Step = platform::SettingsFile::SaveStep;

struct SettingsFolder
{
    QString file() const { return folder.filePath(QStringLiteral("Org/App.ini")); }
    QStringList besideTheFile() const
    {
        return QDir(QFileInfo(file()).path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir folder;
};

int storedRound(const QString &file)
{
    const QSettings settings(file, QSettings::IniFormat);
    return settings.status() == QSettings::NoError ? settings.value(QStringLiteral("Round"), -1).toInt() : -1;
}

// Runs the saver to its end; its exit, normal or by a signal.
QProcess::ExitStatus runSaver(QProcess &saver, const QStringList &arguments)
{
    saver.start(QStringLiteral(QZ_SETTINGS_SAVER_PATH), arguments);
    if (!saver.waitForFinished(30000))
        saver.kill();
    saver.waitForFinished(5000);
    return saver.exitStatus();
}

// What a start does beside the settings file, then checks that only the
// file is left and that it can be saved again.
void startAndCheck(const SettingsFolder &settings)
{
    for (const QString &name : settings.besideTheFile()) {
        EXPECT_TRUE(name == QLatin1String("App.ini") || name == QLatin1String("App.ini.lock")
                    || platform::FileReplacement::isTemporaryName(name, QStringLiteral("App.ini")))
            << qPrintable(name);
    }
    LeftoverTemporaries::removeBesideSettings(settings.file(), QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(settings.besideTheFile(), QStringList{QStringLiteral("App.ini")});

    QProcess saver;
    ASSERT_EQ(runSaver(saver, {settings.folder.path(), QStringLiteral("once")}), QProcess::NormalExit);
    EXPECT_EQ(saver.exitCode(), 0) << "a save after the start";
    EXPECT_EQ(storedRound(settings.file()), 1000);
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
        ASSERT_EQ(runSaver(stopped, {settings.folder.path(), QStringLiteral("stop"), QString::number(int(c.step))}),
                  QProcess::CrashExit)
            << "the save did not reach the step: " << stopped.readAllStandardError().constData();
        EXPECT_EQ(storedRound(settings.file()), c.round);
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
        saver.start(QStringLiteral(QZ_SETTINGS_SAVER_PATH), {settings.folder.path(), QStringLiteral("loop")});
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
