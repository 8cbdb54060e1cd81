/*
 * Runs a fake scanner program as a real child process and checks how each way of ending is
 * reported. The plug-in file handed to it carries the instructions: an exit code, a crash or a
 * hang. Each test writes such a file, runs the scanner on it and compares the outcome, while the
 * last one gives programs that can't be started at all.
 */
#include "vsti/ScannerProcess.h"

#include "tests/support/fakescanner/FakeScannerFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class ScannerProcessTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scanner.isValid()); }

    // The file is closed when this returns, so its contents are complete before the scanner reads
    // them.
    QString writePlugin(const QString &name, const QByteArray &fixture)
    {
        const QString path = m_scanner.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixture);
        return path;
    }

    // The plug-in comes first, then the two output files, all in the scanner's own folder.
    ScannerProcess::Result run(const QString &plugin, int timeoutMs = 10000)
    {
        return ScannerProcess::run(m_scanner.path() + QStringLiteral("/ssc_qz_x64.exe"),
                                   {plugin, m_scanner.path() + QStringLiteral("/out.txt"),
                                    m_scanner.path() + QStringLiteral("/out.vstxml")},
                                   timeoutMs);
    }

    FakeScannerFolder m_scanner;
};

TEST_F(ScannerProcessTest, ReportsExitCodes)
{
    // A nonzero code is still a normal exit; its meaning is left to the caller.
    for (int code : {0, 1, 2, 7, 8, 42}) {
        SCOPED_TRACE(code);
        const ScannerProcess::Result result = run(writePlugin(QStringLiteral("Synth.vst3"),
                                                              FakeScannerFolder::fixture(code)));
        EXPECT_EQ(result.outcome, ScannerProcess::Outcome::Exited);
        EXPECT_EQ(result.exitCode, code);
    }
}

TEST_F(ScannerProcessTest, ReportsCrash)
{
    EXPECT_EQ(run(writePlugin(QStringLiteral("Crash.vst3"), "@@crash\n")).outcome,
              ScannerProcess::Outcome::Crashed);
}

TEST_F(ScannerProcessTest, KillsScannerThatOverrunsItsTime)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(run(writePlugin(QStringLiteral("Hang.vst3"), "@@hang\n"), 300).outcome,
              ScannerProcess::Outcome::TimedOut);
    // The wide margin over the 300 ms limit allows for a slow machine, yet still fails if the
    // hanging process is waited for.
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(ScannerProcessTest, MissingProgramDoesNotStart)
{
    EXPECT_EQ(ScannerProcess::run(m_scanner.path() + QStringLiteral("/missing.exe"), {}).outcome,
              ScannerProcess::Outcome::NotStarted);

    // A file that exists but isn't a program must be reported just like a missing one.
    const QString notExecutable = writePlugin(QStringLiteral("plain.exe"), "not a program");
    EXPECT_EQ(ScannerProcess::run(notExecutable, {}).outcome, ScannerProcess::Outcome::NotStarted);
}

} // namespace
