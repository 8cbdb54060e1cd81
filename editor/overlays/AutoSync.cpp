/*
 * Lets the user pick a port and follows a KeyboardSync on it. start() selects the port, switches
 * to the running view and starts the synchronisation; its state changes then come back through
 * showState(), which sets the message, closes the overlay or offers Retry. The lamp timer, the
 * wait cursor and the busy state are taken in showRunning() and given back in endBusy().
 */
#include "editor/overlays/AutoSync.h"

#include "controls/FormHelpers.h"
#include "device/api/memAPI.h"
#include "editor/context/EditorContext.h"
#include "editor/overlays/EntryPopup.h"
#include "editor/overlays/RunningLamp.h"

#include <QApplication>
#include <QTimerEvent>

namespace {

const QPoint PortPopupPlace(89, 155);

} // namespace

int AutoSync::lampLeft(int step, int lampWidth)
{
    return RunningLamp::left(step, lampWidth);
}

int AutoSync::nextLampStep(int step, int lampWidth, int labelWidth)
{
    return RunningLamp::nextStep(step, lampWidth, labelWidth);
}

AutoSync::AutoSync(EditorContext &context, QWidget *frame, bool sendRequest)
    : EditorOverlap(context, frame)
    , m_sync(new KeyboardSync(*context.api(), sendRequest, context.services().syncTimeouts, this))
    , m_lamp(RunningLamp::picture())
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(frame, this);

    lblAnimation->hide();
    txtMessage->hide();
    lblError->hide();
    btnRetry->hide();

    context.buildPortLists();
    m_portNames = context.portNameList();
    m_chosenPort = context.currentPortIndex();
    // value() yields an empty text when the index lies outside the list, where at() would assert.
    txtMidiPort->setText(m_portNames.value(m_chosenPort));
    // Entry 0 offers no start: the button stays hidden until choosePort() gets an index above 0.
    if (m_chosenPort == 0)
        btnStart->hide();

    connect(m_sync, &KeyboardSync::stateChanged, this, &AutoSync::showState);
    connect(btnMidiPort, &QAbstractButton::clicked, this, &AutoSync::popupMidiPort);
    connect(btnStart, &QAbstractButton::clicked, this, &AutoSync::start);
    connect(btnRetry, &QAbstractButton::clicked, this, &AutoSync::start);

    addShortcut(QStringLiteral("Return"), &AutoSync::emulateStartPressing);
    addShortcut(QStringLiteral("Enter"), &AutoSync::emulateStartPressing);
    addShortcut(QStringLiteral("Escape"), &AutoSync::emulateClosePressing);
}

AutoSync::~AutoSync()
{
    // The override cursor belongs to the whole application and would outlive an overlay deleted
    // during a run.
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

bool AutoSync::sendRequest() const
{
    return m_sync->sendRequest();
}

bool AutoSync::hasFailed() const
{
    return m_sync->state() == KeyboardSync::State::Failed;
}

bool AutoSync::isReceiving() const
{
    return m_sync->state() == KeyboardSync::State::Receiving;
}

void AutoSync::startIfIdle()
{
    // A run in progress needs no check here, since start() turns it away itself.
    if (!hasFailed())
        start();
}

void AutoSync::start()
{
    // Port activity can lead here during a run; going on would select the port again and reset the
    // view.
    if (m_sync->isRunning())
        return;
    context().selectPort(m_chosenPort);
    showRunning();
    m_sync->start();
}

void AutoSync::showRunning()
{
    // Clears the lamp, which a retry would otherwise show where the last run left it until the
    // first tick.
    lblAnimation->setPixmap(QPixmap());
    lblAnimation->show();
    txtMessage->setText(QString());
    txtMessage->show();
    lblError->hide();
    btnClose->hide();
    btnMidiPort->hide();
    btnStart->hide();
    btnRetry->hide();
    btnCancel->hide();
    hideWindowClose();

    m_lampStep = 0;
    // Timer id 0 means that no timer runs, so a second call never starts another one.
    if (m_lampTimer == 0)
        m_lampTimer = startTimer(RunningLamp::TickMs);
    // Qt stacks override cursors, so each one set needs exactly one restore; the flag keeps the
    // two paired.
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
}

void AutoSync::showState(KeyboardSync::State state)
{
    switch (state) {
    case KeyboardSync::State::Receiving:
        txtMessage->setText(QStringLiteral("Receiving"));
        break;
    case KeyboardSync::State::Sending:
        txtMessage->setText(QStringLiteral("Sending"));
        break;
    case KeyboardSync::State::Done:
        // Must come before close(), because closeEvent() ignores the request while the overlay is
        // busy.
        endBusy();
        close();
        break;
    case KeyboardSync::State::Failed:
        showFailure();
        break;
    case KeyboardSync::State::Idle:
    case KeyboardSync::State::Confirming:
        break;
    }
}

void AutoSync::showFailure()
{
    lblAnimation->hide();
    txtMessage->hide();
    btnStart->hide();
    lblError->show();
    btnClose->show();
    btnMidiPort->show();
    btnRetry->show();
    btnCancel->show();
    endBusy();
}

void AutoSync::endBusy()
{
    if (m_lampTimer != 0) {
        killTimer(m_lampTimer);
        m_lampTimer = 0;
    }
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    showWindowClose();
}

void AutoSync::timerEvent(QTimerEvent *event)
{
    // Timers other than the lamp's belong to the base class.
    if (event->timerId() != m_lampTimer) {
        EditorOverlap::timerEvent(event);
        return;
    }
    m_lampStep = RunningLamp::drawStep(lblAnimation, m_lamp, m_lampStep);
}

void AutoSync::popupMidiPort()
{
    choosePort(runEntryPopup(this, m_portNames, PortPopupPlace));
}

void AutoSync::choosePort(int index)
{
    // A dismissed popup returns -1 and leaves the chosen port as it was; with three entries only 0
    // to 2 pass.
    if (index < 0 || index >= m_portNames.size())
        return;
    txtMidiPort->setText(m_portNames.at(index));
    m_chosenPort = index;
    if (index > 0) {
        // Start and Retry exclude each other: after a failure a usable port brings back Retry,
        // before one it brings Start.
        btnStart->setVisible(!hasFailed());
        btnRetry->setVisible(hasFailed());
    } else {
        btnStart->hide();
        btnRetry->hide();
    }
}

void AutoSync::emulateStartPressing()
{
    animateClickOf(hasFailed() ? btnRetry : btnStart);
}

void AutoSync::emulateClosePressing()
{
    animateClickOf(btnClose);
}
