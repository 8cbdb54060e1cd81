#include "editor/overlays/AnalyzeVSTi.h"

#include "controls/FormHelpers.h"
#include "editor/overlays/AnalyzeVSTiThread.h"
#include "editor/context/EditorContext.h"
#include "editor/overlays/RunningLamp.h"
#include "vsti/VSTiInfo.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

namespace {


} // namespace

AnalyzeVSTi::AnalyzeVSTi(EditorContext &context, QWidget *frame, const QString &dawName)
    : EditorOverlap(context, frame), m_dawName(dawName), m_lamp(RunningLamp::picture())
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);
    txtMessage->setText(QStringLiteral("Scanning VSTi"));
    // Raised on the worker thread; the file line changes on this one.
    connect(context.vstiInfo(), &VSTiInfo::analyzingVSTi, this, &AnalyzeVSTi::analyze, Qt::QueuedConnection);
    m_thread = std::make_unique<AnalyzeVSTiThread>(context.vstiInfo());
    connect(m_thread.get(), &QThread::finished, this, &AnalyzeVSTi::finish);
    hideWindowClose();
}

AnalyzeVSTi::~AnalyzeVSTi()
{
    // Going while the scan runs (the program quits): the worker is never
    // deleted under its feet; it finishes the file at hand and the rest.
    if (m_thread && m_thread->isRunning()) {
        m_thread->disconnect(this);
        m_thread->wait();
    }
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

bool AnalyzeVSTi::isScanning() const
{
    return m_thread && m_thread->isRunning();
}

void AnalyzeVSTi::showEvent(QShowEvent *event)
{
    EditorOverlap::showEvent(event);
    if (m_startScheduled)
        return;
    m_startScheduled = true;
    QTimer::singleShot(StartDelayMs, this, &AnalyzeVSTi::start);
}

void AnalyzeVSTi::start()
{
    // Not once it is running, nor after a close that came before the start.
    if (m_thread->isRunning() || !isVisible())
        return;
    context().vstiInfo()->startAnalysis(m_dawName);
    m_thread->start(QThread::LowestPriority);
    m_lampStep = 0;
    if (m_lampTimer == 0)
        m_lampTimer = startTimer(RunningLamp::TickMs);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
}

void AnalyzeVSTi::analyze(const QString &fileName)
{
    if (fileName.isEmpty())
        txtAnalyzeFile->setText(QString());
    else
        txtAnalyzeFile->setText(QStringLiteral("[File: ") + fileName + QStringLiteral("]"));
}

void AnalyzeVSTi::finish()
{
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    if (m_lampTimer != 0) {
        killTimer(m_lampTimer);
        m_lampTimer = 0;
    }
    context().vstiInfo()->finishAnalysis();
    emit finished();
    showWindowClose();
    close();
}

void AnalyzeVSTi::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_lampTimer) {
        EditorOverlap::timerEvent(event);
        return;
    }
    m_lampStep = RunningLamp::drawStep(lblAnimation, m_lamp, m_lampStep);
}
