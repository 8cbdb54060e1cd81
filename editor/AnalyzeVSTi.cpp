#include "editor/AnalyzeVSTi.h"

#include "controls/FormHelpers.h"
#include "editor/AnalyzeVSTiThread.h"
#include "editor/EditorMainWindow.h"
#include "vsti/VSTiInfo.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QTimerEvent>

namespace {

// The lamp slides in steps of this many pixels, one step per tick.
constexpr int LampStepPixels = 7;
constexpr int LampTickMs = 50;

} // namespace

AnalyzeVSTi::AnalyzeVSTi(EditorMainWindow *mainWindow, const QString &dawName)
    : EditorOverlap(mainWindow), m_dawName(dawName), m_lamp(QStringLiteral(":/images/qz_led_autosync.png"))
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(mainWindow, this);
    txtMessage->setText(QStringLiteral("Scanning VSTi"));
    // Raised on the worker thread; the file line changes on this one.
    connect(mainWindow->vstiInfo(), &VSTiInfo::analyzingVSTi, this, &AnalyzeVSTi::analyze, Qt::QueuedConnection);
    m_thread = std::make_unique<AnalyzeVSTiThread>(mainWindow->vstiInfo());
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
    mainWindow()->vstiInfo()->startAnalysis(m_dawName);
    m_thread->start(QThread::LowestPriority);
    m_lampStep = 0;
    if (m_lampTimer == 0)
        m_lampTimer = startTimer(LampTickMs);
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
    mainWindow()->vstiInfo()->finishAnalysis();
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
    QPixmap frame(lblAnimation->size());
    frame.fill(Qt::transparent);
    const int left = m_lampStep * LampStepPixels - m_lamp.width() + LampStepPixels;
    {
        QPainter painter(&frame);
        painter.drawPixmap(left, 0, m_lamp);
    }
    lblAnimation->setPixmap(frame);
    if (left + LampStepPixels < lblAnimation->width())
        ++m_lampStep;
    else
        m_lampStep = 0;
}
