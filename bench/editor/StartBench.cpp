// The editor's start as a user meets it: from starting the program to the
// first paint of its main window, with no user bank and with 124, beside a
// bare Qt window of the same size and `xmllint --noout` over the same bank
// files. Every start is a process of its own (this program again, told what
// to start), so that loading and linking count too; the child says on its
// output when its window first paints. Rounds run the three starts in turn,
// and each figure is the median over the rounds. Offscreen platform, data
// folder and settings store in a temporary folder.
#include "bench/editor/EditorBenchSetup.h"
#include "device/api/memAPI.h"
#include "editor/EditorMainWindow.h"
#include "editor/EditorProgram.h"
#include "editor/files/EditorPaths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {


// Ends the process once the window's first paint is done (its widgets are
// painted in one pass), saying so with the window's size on the output.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("painted %d %d\n", m_window->width(), m_window->height());
                std::fflush(stdout);
                ::_exit(0);
            });
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_seen = false;
};

// The editor's own start, through the same run as its main() (under names
// of its own, so that an editor the user is running does not answer).
int startEditor(int argc, char **argv)
{
    EditorProgram::InstanceNames names;
    names.lock = QStringLiteral("QZ Editor start benchmark");
    names.message = QStringLiteral("QZ Editor start benchmark message");
    std::unique_ptr<FirstPaint> firstPaint;
    return EditorProgram::run(argc, argv, names,
                              [&](EditorMainWindow &window) { firstPaint = std::make_unique<FirstPaint>(&window); });
}

int startBareWindow(int argc, char **argv, int width, int height)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(width, height);
    FirstPaint firstPaint(&window);
    window.show();
    return app.exec();
}

// A home for the started programs: data and settings, with count user banks.
struct Home
{
    QTemporaryDir folder;
    QStringList bankFiles;

    explicit Home(int count)
    {
        const QString data = userDataFolderUnder(folder.filePath(QStringLiteral("data")));
        QDir().mkpath(data);
        memAPI api;
        const int bank = api.newBank();
        for (int i = 0; i < count; ++i) {
            fillUserBank(api, bank, i);
            if (api.saveBankFileUnique(bank, data, QStringLiteral("UserBank"), QStringLiteral(".xml")))
                bankFiles << api.stringValue(MemAddress(bank, MemAddress::FileNameItem, -1, -1));
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("settings")));
        return environment;
    }
};

// Seconds from starting the child to its first paint; the size it painted
// goes to size. Negative when it never painted.
double secondsToFirstPaint(const QStringList &arguments, const QProcessEnvironment &environment,
                           QString *size = nullptr)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray output;
    while (!output.contains('\n') && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    child.waitForFinished(30000);
    if (!output.startsWith("painted "))
        return -1;
    if (size)
        *size = QString::fromLatin1(output.mid(8).trimmed());
    return seconds;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

double xmllintSeconds(const QStringList &files)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + files);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_StartToFirstPaint(benchmark::State &state)
{
    const Home empty(0);
    const Home full(MostUserBanks);
    QString size;
    if (secondsToFirstPaint({QStringLiteral("--start-editor")}, empty.environment(), &size) < 0) {
        state.SkipWithError("the editor never painted");
        return;
    }
    const QStringList bareArguments = QStringList{QStringLiteral("--start-bare")} + size.split(u' ');
    std::vector<double> bare, noBank, banks, xmllint;
    for (auto _ : state) {
        bare.push_back(secondsToFirstPaint(bareArguments, empty.environment()));
        noBank.push_back(secondsToFirstPaint({QStringLiteral("--start-editor")}, empty.environment()));
        banks.push_back(secondsToFirstPaint({QStringLiteral("--start-editor")}, full.environment()));
        xmllint.push_back(xmllintSeconds(full.bankFiles));
        state.SetIterationTime(noBank.back());
    }
    const double bareSeconds = medianOf(bare);
    const double noBankSeconds = medianOf(noBank);
    const double banksSeconds = medianOf(banks);
    const double xmllintMedian = medianOf(xmllint);
    state.counters["bare_ms"] = bareSeconds * 1e3;
    state.counters["no_bank_ms"] = noBankSeconds * 1e3;
    state.counters["banks_ms"] = banksSeconds * 1e3;
    state.counters["xmllint_ms"] = xmllintMedian * 1e3;
    state.counters["no_bank_x_bare"] = noBankSeconds / bareSeconds;
    state.counters["banks_x_bare"] = banksSeconds / bareSeconds;
    state.counters["banks_added_x_xmllint"] = (banksSeconds - noBankSeconds) / xmllintMedian;
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--start-editor") == 0)
        return startEditor(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--start-bare") == 0)
        return startBareWindow(argc, argv, atoi(argv[2]), atoi(argv[3]));
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
