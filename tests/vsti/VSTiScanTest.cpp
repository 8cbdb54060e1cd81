/*
 * Runs whole plug-in scans on a temporary machine tree and compares what VSTiInfo then knows with
 * what a scripted scanner answered. The content of each plug-in file is the script for its own
 * inspection: an exit code, a text output, a structure output, a crash or a hang. A test writes
 * such files, scans, and then reads instrument names, parameters, the not-an-instrument list and
 * the record of scanner runs. Files, database and list stay on the machine between scans, so later
 * scans in a test depend on earlier ones. Where a test drives the analysis itself, the order is
 * startAnalysis(), analyze(), finishAnalysis(), and results are read after the last.
 */
#include "tests/vsti/ScanFixture.h"
#include "tests/support/Watchdog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Makes the content of a plug-in file. With the text left empty, the cases below treat the run as
// one that gave no text output, which is not the same as an output saying "0" instruments.
QByteArray fixture(int exitCode, const QByteArray &text = QByteArray(), const QByteArray &structure = QByteArray())
{
    return FakeScannerFolder::fixture(exitCode, text, structure);
}

// The two tracks stand behind the instruments and are not sorted among them: Alpha and Zeta give
// Alpha, Zeta, Audio Track, MIDI Track. Callers therefore pass their names already sorted. The
// list is taken by value, so appending leaves the caller's copy alone.
QStringList withTracks(QStringList names)
{
    return names << QStringLiteral("Audio Track") << QStringLiteral("MIDI Track");
}

class VSTiScanTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() makes the test framework skip the test body, so no test runs on a
    // machine without its folder.
    void SetUp() override { ASSERT_TRUE(m_machine.isValid()); }

    ScanFixture m_machine;
};

TEST_F(VSTiScanTest, OutcomeOfEachScannerAnswer)
{
    // Being listed and giving names are separate outcomes. Exit codes 1 and 9 give neither, so
    // such a file stays undecided; 3, 4, 7 and 8 list it. After exit code 0 the text decides: a
    // well-formed count of zero lists nothing, while a missing or malformed text lists the file.
    const struct {
        const char *file;
        QByteArray fixture;
        bool listed;
        // Names can come from a listed file too: Short.vst3 promises two instruments and holds
        // one, so Alpha is kept although the file is listed.
        QStringList names;
    } cases[] = {
        {"Exit0.vst3", fixture(0, "1\nZeta\n1\n5\nCutoff\n1\nFilter\n"), false, {"Zeta"}},
        {"Exit1.vst3", fixture(1), false, {}},
        {"Exit3.vst3", fixture(3), true, {}},
        {"Exit4.vst3", fixture(4), true, {}},
        {"Exit7.vst3", fixture(7), true, {}},
        {"Exit8.vst3", fixture(8), true, {}},
        {"Exit9.vst3", fixture(9), false, {}},
        {"Crash.vst3", "@@crash\n", true, {}},
        {"NoText.vst3", fixture(0), true, {}},
        {"BadCount.vst3", fixture(0, "one\n"), true, {}},
        {"Short.vst3", fixture(0, "2\nAlpha\n0\n"), true, {"Alpha"}},
        {"Zero.vst3", fixture(0, "0\n"), false, {}},
    };
    QList<QByteArray> expectedList;
    QStringList expectedNames;
    for (const auto &c : cases) {
        m_machine.write(QStringLiteral("host/vst3/") + QLatin1String(c.file), c.fixture);
        if (c.listed)
            expectedList << c.file;
        expectedNames << c.names;
    }
    // Both sides are sorted because the table's order is not the order of the scan. A missing,
    // extra or repeated entry still fails the comparison.
    std::sort(expectedList.begin(), expectedList.end());
    std::sort(expectedNames.begin(), expectedNames.end());

    m_machine.scan();

    QList<QByteArray> listed = m_machine.notSynthList();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expectedList);
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks(expectedNames));
    // Read line by line, Zeta's text is: one instrument, its name, one parameter, id 5, name
    // Cutoff, one group, Filter. The path turns this round, with the group first and the
    // parameter's own name last.
    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("Zeta")), (ParameterList{{5, {"Filter", "Cutoff"}}}));

    // Exactly three arguments, in order, and never a stale output at the start.
    const QString textOutput = QDir::toNativeSeparators(m_machine.path("user/SynthScout.txt"));
    const QString structureOutput = QDir::toNativeSeparators(m_machine.path("user/SynthScout.vstxml"));
    const QList<FakeScannerFolder::Run> runs = m_machine.scanner().runs();
    // One run per case shows that a crash or a bad answer neither ends the scan nor makes it try
    // the same file again.
    ASSERT_EQ(runs.size(), int(std::size(cases)));
    for (const FakeScannerFolder::Run &run : runs) {
        SCOPED_TRACE(run.arguments.value(0).toStdString());
        EXPECT_EQ(run.program, QStringLiteral("ssc_qz_x64.exe"));
        // Fatal, because the checks below index the three arguments.
        ASSERT_EQ(run.arguments.size(), 3);
        EXPECT_EQ(QFileInfo(run.arguments.at(0)).absolutePath(), m_machine.path("host/vst3"));
        EXPECT_EQ(run.arguments.at(1), textOutput);
        EXPECT_EQ(run.arguments.at(2), structureOutput);
        // All runs share the same two output paths. A file left by the previous plug-in could
        // otherwise be taken for the answer of one that wrote nothing.
        EXPECT_FALSE(run.textOutputExisted);
        EXPECT_FALSE(run.structureOutputExisted);
    }
    // The outputs of the last run have no following run to clear them, so their removal is checked
    // apart.
    EXPECT_FALSE(QFileInfo::exists(textOutput));
    EXPECT_FALSE(QFileInfo::exists(structureOutput));
}

TEST_F(VSTiScanTest, HangingScannerIsKilledAndThePluginListed)
{
    // What a killed scanner wrote before it hung is never read.
    m_machine.write(QStringLiteral("host/vst3/Hang.vst3"), "@@text\n1\nGhost\n0\n@@hang\n");
    // Has to be set before the scan: the hanging scanner is waited for until this time has passed.
    m_machine.info().setScannerTimeout(ScanFixture::kHangTimeoutMs);
    QElapsedTimer timer;
    timer.start();
    m_machine.scan();

    // In milliseconds, for the whole scan. It is an upper bound with room for a slow machine, not
    // a measure of the time-out itself.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(m_machine.notSynthList(), QList<QByteArray>{"Hang.vst3"});
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks({}));
    // The script writes its text before it hangs, so there is a file to clean up after the kill.
    EXPECT_FALSE(QFileInfo::exists(m_machine.path("user/SynthScout.txt")));
}

// Each row builds its own machine, hence TEST and not TEST_F: a list or database left by one row
// would answer for the next, as the plug-in has the same name in all of them.
TEST(VSTiScanKnownInstrumentTest, TableNamesReplaceAFailedInspection)
{
    // "Nimbus Piano" is in the known-instrument table.
    const struct {
        const char *what;
        QByteArray fixture;
        // When false, the program path leads to nothing and the row's fixture is not played.
        bool scannerPresent;
        // In each row exactly one of listed and named is true. A crash or a missing text output
        // lists an unknown plug-in in the test above, but here the table's name wins. Exit codes 3
        // and 8 and an unreadable count still list the file, table or not.
        bool listed;
        bool named;
    } cases[] = {
        {"exit 1", fixture(1), true, false, true},
        {"exit 5", fixture(5), true, false, true},
        {"crash", "@@crash\n", true, false, true},
        {"time-out", "@@hang\n", true, false, true},
        {"no text output", fixture(0), true, false, true},
        {"exit 3", fixture(3), true, true, false},
        {"exit 8", fixture(8), true, true, false},
        {"count not a number", fixture(0, "?\n"), true, true, false},
        {"scanner missing", fixture(0), false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScanFixture machine;
        ASSERT_TRUE(machine.isValid());
        machine.write(QStringLiteral("host/vst3/Nimbus Piano.vst3"), c.fixture);
        machine.write(QStringLiteral("preset/VSTiPreset.xml"),
                      "<!DOCTYPE VSTiPreset>\n<vstilist><vsti name=\"Nimbus Piano\">"
                      "<parameter id=\"4300\" name=\"Sustain\"/></vsti></vstilist>\n");
        // Only the hanging row gets the short time-out. The others keep the normal one, so that a
        // slow start of the scanner is not mistaken for a hang.
        const bool hangs = c.fixture.startsWith("@@hang");
        const std::unique_ptr<VSTiInfo> info =
            machine.makeInfo(c.scannerPresent ? machine.scanner().path() : machine.path("no-scanner"),
                             hangs ? ScanFixture::kHangTimeoutMs : ScanFixture::kScannerTimeoutMs);
        // The three steps are called by hand because this VSTiInfo is not the one the fixture
        // holds.
        info->startAnalysis(QString::fromLatin1(ScanFixture::kEdition));
        info->analyze();
        info->finishAnalysis();

        EXPECT_EQ(machine.notSynthList(), c.listed ? QList<QByteArray>{"Nimbus Piano.vst3"} : QList<QByteArray>{});
        // The parameters are checked for every row, also for those where the instrument is not
        // named: the preset's entry does not depend on the outcome of the inspection.
        EXPECT_EQ(info->vstiNames(), withTracks(c.named ? QStringList{"Nimbus Piano"} : QStringList{}));
        // A table instrument has no parameters of its own: the preset file gives them.
        EXPECT_EQ(info->parameters(QStringLiteral("Nimbus Piano")), (ParameterList{{4300, {"Sustain"}}}));
    }
}

TEST_F(VSTiScanTest, StructureOutputArrangesEveryInstrumentOfThePlugin)
{
    // Ids in a structure count from 0 while the scanner's start at 4201, so id 1 means 4202. The
    // structure lists Reso before Cut, the reverse of the text, to show whose order is kept.
    m_machine.write(QStringLiteral("host/vst3/Duo.vst3"),
                    fixture(0,
                            "2\nA\n2\n4201\nCutoff\n0\n4202\nRes\n0\n"
                            "B\n1\n4201\nCutoff\n0\n",
                            "<VSTParametersStructure><Group name=\"Filter\">"
                            "<Param name=\"Reso\" id=\"1\"/><Param name=\"Cut\" id=\"0\"/>"
                            "</Group></VSTParametersStructure>\n"));
    m_machine.scan();

    // Order, groups and names all come from the structure: Res becomes Reso and Cutoff becomes
    // Cut.
    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("A")),
              (ParameterList{{4202, {"Filter", "Reso"}}, {4201, {"Filter", "Cut"}}}));
    // B did not report 4202, so the structure's Reso entry is left out for it. The structure
    // arranges what an instrument has and adds nothing here.
    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("B")), (ParameterList{{4201, {"Filter", "Cut"}}}));
}

TEST_F(VSTiScanTest, ExitCodeTwoNeedsAStructureFileBesideThePlugin)
{
    // "Quellmark Trio" is the known bundle of three instruments. "Pads" has no
    // side file; "../Keys" must not reach one outside the plug-in's folder.
    m_machine.write(QStringLiteral("host/Keys.vstxml"), "<VSTParametersStructure/>");
    // The script's side part puts Keys.vstxml beside the plug-in during the run, so the file is
    // not there before the scanner starts.
    m_machine.write(QStringLiteral("host/vst3/Quellmark Trio.vst3"),
                    "@@exit 2\n"
                    "@@text\n3\nKeys\n1\n4205\nCutoff\n0\nPads\n0\n../Keys\n0\n"
                    "@@side Keys.vstxml\n"
                    "<VSTParametersStructure><Group name=\"Filter\"><Param name=\"Cutoff\" id=\"4\"/></Group>"
                    "<Param name=\"Drive\" id=\"9\"/></VSTParametersStructure>\n"
                    "@@end\n");
    m_machine.scan();

    // Keys comes from the text output and the other three from the known bundle. Pads and ../Keys
    // are dropped, the latter although host/Keys.vstxml exists.
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks({"Keys", "Lattice", "Morrow", "Tidewell"}));
    // Id 4 becomes 4205 and id 9 becomes 4210. The text never reported 4210, yet it is added: with
    // exit code 2 the side file is merged into the parameters, unlike the structure output of exit
    // code 0.
    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("Keys")),
              (ParameterList{{4205, {"Filter", "Cutoff"}}, {4210, {"Drive"}}}));
    EXPECT_TRUE(m_machine.notSynthList().isEmpty());
}

// Structure outputs and side files come from outside: one nested past any
// instrument's needs, or expanding an entity, is ignored, and the scan ends
// with the parameters the text output gave.
TEST_F(VSTiScanTest, HostileStructureFilesAreIgnored)
{
    // The groups are closed again, so the document is well formed and it is the depth that must
    // get it ignored.
    const QByteArray groups = QByteArray("<Group name=\"g\">").repeated(20000) + "<Param name=\"Deep\" id=\"1\"/>"
        + QByteArray("</Group>").repeated(20000);
    // These elements are neither groups nor parameters: depth has to count for elements the reader
    // has no use for as well.
    const QByteArray levels = QByteArray("<a>").repeated(1000000) + QByteArray("</a>").repeated(1000000);
    // The file is under 3 MB, but 100,000 references to a 4,000 character entity would expand to
    // 400 million characters.
    const QByteArray entity = "<!DOCTYPE VSTParametersStructure [<!ENTITY e \"" + QByteArray(4000, 'x')
        + "\">]><VSTParametersStructure>" + QByteArray("<Param name=\"&e;\" id=\"0\"/>").repeated(100000)
        + "</VSTParametersStructure>";
    const QByteArray structures[] = {"<VSTParametersStructure>" + groups + "</VSTParametersStructure>",
                                     "<VSTParametersStructure>" + levels + "</VSTParametersStructure>", entity};
    for (const QByteArray &structure : structures) {
        // A new machine for each structure, so that the database of the previous round cannot
        // supply the parameters.
        ScanFixture machine;
        // Each structure is tried on both ways in: here as the structure output of exit code 0,
        // and further down as the side file that exit code 2 asks for.
        machine.write(QStringLiteral("host/vst3/Deep.vst3"), fixture(0, "1\nDeep\n1\n4201\nCutoff\n0\n", structure));
        machine.write(QStringLiteral("host/Side.vstxml"), structure);
        machine.write(QStringLiteral("host/vst3/Quellmark Trio.vst3"),
                      "@@exit 2\n@@text\n1\nSide\n1\n4205\nCutoff\n0\n@@side Side.vstxml\n" + structure + "\n@@end\n");
        machine.scan();
        EXPECT_EQ(machine.info().parameters(QStringLiteral("Deep")), (ParameterList{{4201, {"Cutoff"}}}));
        // The instrument survives because its side file exists. Ignoring the content costs the
        // arrangement, not the instrument.
        EXPECT_EQ(machine.info().parameters(QStringLiteral("Side")), (ParameterList{{4205, {"Cutoff"}}}));
    }
}

TEST_F(VSTiScanTest, UpdateInspectsOnlyNewChangedAndUndecidedFiles)
{
    m_machine.write(QStringLiteral("host/vst3/Synth.vst3"), fixture(0, "1\nSynth\n0\n"));
    m_machine.write(QStringLiteral("host/vst3/Effect.vst3"), fixture(3));
    m_machine.write(QStringLiteral("host/vst3/Undecided.vst3"), fixture(1));
    m_machine.scan();
    EXPECT_EQ(m_machine.scannedFiles(), (QStringList{"Effect.vst3", "Synth.vst3", "Undecided.vst3"}));

    // The record of runs grows from scan to scan; clearing it makes the next check see the next
    // scan alone.
    m_machine.scanner().clearRuns();
    m_machine.scan();
    // Synth is answered by the database and Effect by the list. Undecided.vst3 left no trace in
    // either, so it is inspected at every scan.
    EXPECT_EQ(m_machine.scannedFiles(), QStringList{"Undecided.vst3"});
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks({"Synth"}));

    // A changed file and a new one are inspected again.
    m_machine.write(QStringLiteral("host/vst3/Synth.vst3"), fixture(0, "1\nSynth\n0\n") + "@@ changed\n");
    m_machine.write(QStringLiteral("host/vst3/New.vst3"), fixture(0, "1\nNew\n0\n"));
    m_machine.scanner().clearRuns();
    m_machine.scan();
    EXPECT_EQ(m_machine.scannedFiles(), (QStringList{"New.vst3", "Synth.vst3", "Undecided.vst3"}));

    // Update: the listed files come back, the database entries do not.
    m_machine.info().resetForUpdate();
    m_machine.scanner().clearRuns();
    m_machine.scan();
    // Synth and New keep their database entries and are not run again, while Effect has lost its
    // place in the list.
    EXPECT_EQ(m_machine.scannedFiles(), (QStringList{"Effect.vst3", "Undecided.vst3"}));
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks({"New", "Synth"}));

    // Unlike the update, this also forgets the database entries, so all four files are inspected.
    m_machine.info().resetForFullScan();
    m_machine.scanner().clearRuns();
    m_machine.scan();
    EXPECT_EQ(m_machine.scannedFiles(), (QStringList{"Effect.vst3", "New.vst3", "Synth.vst3", "Undecided.vst3"}));
}

TEST_F(VSTiScanTest, VST3BuildHidesItsVST2Twin)
{
    // The two builds report different names, which tells in the result which of them was read.
    m_machine.write(QStringLiteral("host/vst3/Twin.vst3"), fixture(0, "1\nTwin\n0\n"));
    m_machine.write(QStringLiteral("host/VSTPlugIns/Twin.dll"), fixture(0, "1\nTwin VST2\n0\n"));
    m_machine.write(QStringLiteral("host/vst3/Lonely.vst3"), fixture(3));
    m_machine.write(QStringLiteral("host/VSTPlugIns/Lonely.dll"), fixture(0, "1\nLonely\n2\n1\nA\n0\n2\nB\n0\n"));
    // Beside a VST2 plug-in, a structure file of the instrument's name arranges its parameters.
    m_machine.write(QStringLiteral("host/VSTPlugIns/Lonely.vstxml"),
                    "<VSTParametersStructure><Group name=\"G\"><Param name=\"B2\" id=\"-4199\"/></Group>"
                    "</VSTParametersStructure>");
    m_machine.scan();

    QStringList programs;
    for (const FakeScannerFolder::Run &run : m_machine.scanner().runs())
        programs << run.program + QLatin1Char(':') + QFileInfo(run.arguments.value(0)).fileName();
    // VST3 files go to the x64 program and the DLLs of this folder to the x86 one. Twin.dll has no
    // run, as its VST3 build gave an instrument. Lonely.dll has one because Lonely.vst3 turned out
    // to be none, so the VST3 results must be known before the DLLs are decided.
    EXPECT_EQ(programs, (QStringList{"ssc_qz_x64.exe:Lonely.vst3", "ssc_qz_x64.exe:Twin.vst3",
                                     "ssc_qz_x86.exe:Lonely.dll"}));
    EXPECT_EQ(m_machine.notSynthList(), (QList<QByteArray>{"Lonely.vst3", "Twin.dll"}));
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks({"Lonely", "Twin"}));
    // Id -4199 plus 4201 gives 2, so B is renamed and grouped. Parameter 1 is not in the structure
    // and drops out.
    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("Lonely")), (ParameterList{{2, {"G", "B2"}}}));

    // With Twin.vst3 known from the database, the twin stays hidden after the list is gone.
    m_machine.info().resetForUpdate();
    m_machine.scanner().clearRuns();
    m_machine.scan();
    // Lonely.vst3 was known from the list alone and is asked again; Lonely.dll is in the database.
    EXPECT_EQ(m_machine.scannedFiles(), QStringList{"Lonely.vst3"});
    EXPECT_TRUE(m_machine.notSynthList().contains("Twin.dll"));
}

TEST_F(VSTiScanTest, HostSoundModuleIsProbedOutsideVersion5Editions)
{
    // This DLL lies in the shared components folder, not among the plug-ins, and is run by the x64
    // program, unlike the DLLs of VSTPlugIns.
    m_machine.write(QStringLiteral("common/Quellmark/Shared Components/Calyra Sonic SE/Calyra Sonic SE.dll"),
                    fixture(0, "1\nCalyra Sonic SE\n0\n"));

    // The version 5 edition goes first, while nothing is known yet: the absence of runs then comes
    // from the edition and not from a stored result.
    m_machine.scan(QStringLiteral("Veltra 5"));
    EXPECT_TRUE(m_machine.scanner().runs().isEmpty());

    m_machine.scan();
    ASSERT_EQ(m_machine.scanner().runs().size(), 1);
    EXPECT_EQ(m_machine.scanner().runs().at(0).program, QStringLiteral("ssc_qz_x64.exe"));
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks({"Calyra Sonic SE"}));

    // The module's result is stored like that of any plug-in, so a third scan needs no run.
    m_machine.scanner().clearRuns();
    m_machine.scan();
    EXPECT_TRUE(m_machine.scanner().runs().isEmpty());
}

TEST_F(VSTiScanTest, RunThatCannotHappenListsNothing)
{
    // A folder in the text output's place cannot be deleted.
    m_machine.write(QStringLiteral("user/SynthScout.txt/keep"), "1\nStale\n0\n");
    m_machine.write(QStringLiteral("host/vst3/Synth.vst3"), fixture(0, "1\nSynth\n0\n"));
    m_machine.scan();

    // The scanner is not even started when an old output cannot be cleared, since Stale could then
    // be read as the answer for Synth. The plug-in was not judged, so it is not listed and a later
    // scan can still find it.
    EXPECT_TRUE(m_machine.scanner().runs().isEmpty());
    EXPECT_TRUE(m_machine.notSynthList().isEmpty());
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks({}));

    // No scanner program at all.
    ASSERT_TRUE(QDir(m_machine.path("user/SynthScout.txt")).removeRecursively());
    // Synth is not in the known-instrument table, so without a scanner it gets no name, in
    // contrast to Nimbus Piano above.
    const std::unique_ptr<VSTiInfo> info = m_machine.makeInfo(m_machine.path("no-scanner"));
    info->startAnalysis(QString::fromLatin1(ScanFixture::kEdition));
    info->analyze();
    info->finishAnalysis();
    EXPECT_TRUE(m_machine.notSynthList().isEmpty());
    EXPECT_EQ(info->vstiNames(), withTracks({}));
}

// Notes the reported names and the thread they arrive on. Being a QObject that lives on the main
// thread, it gets signals sent by a worker through the main event loop.
class ProgressReceiver : public QObject
{
public:
    QStringList names;
    bool allOnMainThread = true;

    void onAnalyzing(const QString &name)
    {
        // Once false it stays false, so a single call on a wrong thread shows at the end.
        allOnMainThread = allOnMainThread && QThread::currentThread() == qApp->thread();
        names << name;
    }
};

TEST_F(VSTiScanTest, AnalysisOnAWorkerThreadReportsToTheMainThread)
{
    m_machine.write(QStringLiteral("host/vst3/Alpha.vst3"), fixture(0, "1\nAlpha\n0\n"));
    m_machine.write(QStringLiteral("host/VSTPlugIns/Beta.dll"), fixture(3));

    ProgressReceiver receiver;
    QObject::connect(&m_machine.info(), &VSTiInfo::analyzingVSTi, &receiver, &ProgressReceiver::onAnalyzing);

    m_machine.info().startAnalysis(QString::fromLatin1(ScanFixture::kEdition));
    // The caller owns a thread made by QThread::create(), hence the delete below.
    QThread *worker = QThread::create([this] { m_machine.info().analyze(); });
    worker->start(QThread::LowestPriority);
    const QDeadlineTimer deadline(30000);
    // The signals wait in the main thread's queue and are delivered only while it processes
    // events, so it must not simply block on the worker.
    while (!worker->isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Fatal, because destroying a QThread that still runs would bring the whole test program down.
    ASSERT_TRUE(worker->wait(1000));
    delete worker;
    // The worker may send its last signal after the loop's final pass; this delivers what is still
    // queued.
    QCoreApplication::processEvents();
    m_machine.info().finishAnalysis();

    // The plug-in that is no instrument is reported too, and an empty name marks the end of the
    // analysis.
    EXPECT_EQ(receiver.names, (QStringList{"Alpha.vst3", "Beta.dll", QString()}));
    EXPECT_TRUE(receiver.allOnMainThread);
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks({"Alpha"}));
}

} // namespace

TEST_F(VSTiScanTest, NamesLoseTheCharactersADatabaseFileCannotHold)
{
    // The literal is split after \x01 because a hex escape takes every hex digit that follows:
    // with the d attached it would be the one character 0x1D. After \x02 the o is no hex digit, so
    // no split is needed.
    m_machine.write(QStringLiteral("host/vst3/Odd.vst3"), fixture(0, "1\nOd\x01" "d\n1\n5\nCut\x02off\n0\n"));
    m_machine.scan();

    const ParameterList expected{{5, {"Cutoff"}}};
    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("Odd")), expected);

    // The file holds the same names, so a later start reads back what the scan kept.
    QFile database(m_machine.path(QStringLiteral("user/VSTiDatabase.xml")));
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    const QByteArray written = database.readAll();
    // The quotes are part of the search, so a longer name containing Odd would not match.
    EXPECT_TRUE(written.contains("\"Odd\""));
    EXPECT_TRUE(written.contains("\"Cutoff\""));
}

TEST_F(VSTiScanTest, ParametersNestedDeeperThanTheDatabaseHoldsAreDropped)
{
    // A broken plug-in may report any number of groups for a parameter.
    const auto parameter = [](int id, int groups) {
        QByteArray text = QByteArray::number(id) + "\nP" + QByteArray::number(id) + '\n';
        text += QByteArray::number(groups) + '\n';
        for (int g = 0; g < groups; ++g)
            text += "G\n";
        return text;
    };
    // 64 and 65 groups sit on either side of the limit, and 5000 is far beyond it.
    m_machine.write(QStringLiteral("host/vst3/Deep.vst3"),
                    fixture(0, "1\nDeep\n3\n" + parameter(1, 64) + parameter(2, 5000) + parameter(3, 65)));
    m_machine.scan();

    const ParameterList scanned = m_machine.info().parameters(QStringLiteral("Deep"));
    ASSERT_EQ(scanned.size(), 1);
    EXPECT_EQ(scanned.at(0).id, 1);
    // 64 groups and the parameter's own name make 65 steps, the longest path that is kept.
    EXPECT_EQ(scanned.at(0).path.size(), 65);

    // The next start reads back from the database exactly what the scan kept.
    m_machine.scanner().clearRuns();
    m_machine.scan();
    // Without any run, the parameters compared next can only have come from the stored result.
    EXPECT_TRUE(m_machine.scanner().runs().isEmpty());
    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("Deep")), scanned);
}

TEST_F(VSTiScanTest, LaterRecordOfAnInstrumentReplacesTheEarlierOne)
{
    // The expectations rest on A.vst3 being taken before B.vst3.
    m_machine.write(QStringLiteral("host/vst3/A.vst3"), fixture(0, "1\nSame\n2\n1\nOld\n0\n2\nGone\n0\n"));
    m_machine.write(QStringLiteral("host/vst3/B.vst3"), fixture(0, "1\nSame\n1\n1\nNew\n0\n"));
    m_machine.scan();

    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("Same")), (ParameterList{{1, {"New"}}}));
    // The path lookup is checked besides the parameter list: the old record is replaced as a
    // whole, not merged, so its parameter 2 must be gone from both.
    EXPECT_TRUE(m_machine.info().lookupParameterPath(QStringLiteral("Same"), 2).isEmpty());
    EXPECT_EQ(m_machine.info().vstiNames(), withTracks({"Same"}));
}

TEST_F(VSTiScanTest, InstrumentsSharingOneStructureOutputEndTheScanAtOnce)
{
    // A bundle of 200 instruments with one parameter layout of 200 KB: the
    // output is read once for all of them, not once per instrument.
    m_machine.write(QStringLiteral("host/vst3/Bundle.vst3"), ScanFixture::sharedStructureBundle(200, 200 * 1024));

    m_machine.info().startAnalysis(QString::fromLatin1(ScanFixture::kEdition));
    {
        // The parse, during the scan, and the end of the scan: at one parse
        // per instrument this would take minutes.
        const Watchdog watchdog("a scan of 200 instruments sharing a 200 KB structure output",
                                std::chrono::seconds(10));
        // Both steps stay inside the watchdog's scope, as the structure's work may fall in either.
        // Read once per instrument, the output would amount to 200 times 200 KB, about 40 MB of
        // parsing.
        m_machine.info().analyze();
        m_machine.info().finishAnalysis();
    }
    const ParameterList arranged{{4201, {"Main", "Parameter number 0"}}, {4202, {"Main", "Parameter number 1"}}};
    // The first and the last instrument stand for all 200: sharing one parsed structure must not
    // leave the later ones without their groups.
    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("Layer 0")), arranged);
    EXPECT_EQ(m_machine.info().parameters(QStringLiteral("Layer 199")), arranged);
}
