#include "editor/context/UrlOpener.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The answer always arrives from the event loop, as the opener's own does,
// so callers see one order of events whichever way the file was opened.
void answerLater(QObject *context, UrlOpener::Finished finished, UrlOpener::Outcome outcome)
{
    QTimer::singleShot(0, context, [finished = std::move(finished), outcome] { finished(outcome); });
}

} // namespace

UrlOpener::UrlOpener(QString program)
    : m_program(std::move(program))
{
}

void UrlOpener::operator()(const QUrl &url, QObject *context, Finished finished) const
{
    QString program = m_program;
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        // No desktop opener to ask: the toolkit's services look for another
        // launcher; all they can report is whether one started.
        const bool started = QDesktopServices::openUrl(url);
        answerLater(context, std::move(finished), started ? Outcome::Opened : Outcome::NoOpener);
        return;
    }

    // Without a parent: the opener may wait for the viewer it started, and
    // closing the editor must neither kill it nor wait for it.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const QPointer<QObject> guard(context);
    auto answer = [process, guard, finished = std::move(finished)](Outcome outcome) {
        process->disconnect();
        process->deleteLater();
        if (guard)
            finished(outcome);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [answer](int exitCode, QProcess::ExitStatus status) {
                         answer(status == QProcess::NormalExit && exitCode == 0 ? Outcome::Opened
                                                                                : Outcome::OpenerFailed);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer(Outcome::NoOpener);
    });
    process->start();
}
