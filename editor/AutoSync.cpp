/*
 * Runs one exchange with the keyboard while the overlay shows a sliding lamp and a wait cursor.
 * start() either sends bank 0 at once or first receives a dump; after the dump it sends bank 0 or
 * asks for the current template number, depending on m_sendRequest. Every step connects its
 * signal, starts the timeout and then makes its request, and the queued answer moves on to the
 * next step or closes the overlay. A refused request or a timeout ends in fail(), which undoes the
 * connections and offers Retry.
 */
#include "editor/AutoSync.h"

#include "controls/CSimpleNotifier.h"
#include "controls/EditorConstants.h"
#include "controls/FormHelpers.h"
#include "device/api/memAPI.h"
#include "editor/EditorMainWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

namespace {

// Shared by all overlays. A change through setTimeouts takes effect at the next startTimeout, not
// for a timer already running.
int receiveTimeout = 10000;
int confirmTimeout = 40000;

// The lamp slides in steps of this many pixels, one step per tick.
constexpr int LampStepPixels = 7;
constexpr int LampTickMs = 50;

// The port popup: its width, and how wide an entry is padded with blanks.
constexpr int PortMenuWidth = 265;
constexpr int PortEntryWidth = 230;

} // namespace

void AutoSync::setTimeouts(int receiveMs, int confirmMs)
{
    receiveTimeout = receiveMs;
    confirmTimeout = confirmMs;
}

int AutoSync::receiveTimeoutMs()
{
    return receiveTimeout;
}

int AutoSync::confirmTimeoutMs()
{
    return confirmTimeout;
}

int AutoSync::lampLeft(int step, int lampWidth)
{
    // At step 0 a lamp 40 pixels wide starts at -33, so just its last 7 pixels show at the left
    // edge.
    return step * LampStepPixels - lampWidth + LampStepPixels;
}

int AutoSync::nextLampStep(int step, int lampWidth, int labelWidth)
{
    // With that lamp and a label of 100 pixels, step 17 puts it at 86 and step 18 at 93; one more
    // would reach 100, out of sight, so the slide starts over.
    return lampLeft(step, lampWidth) + LampStepPixels < labelWidth ? step + 1 : 0;
}

AutoSync::AutoSync(EditorMainWindow *mainWindow, bool sendRequest)
    : EditorOverlap(mainWindow), m_sendRequest(sendRequest), m_lamp(QStringLiteral(":/images/qz_led_autosync.png"))
{
    setupUi(this);
    applySkinFont(this);
    installEventFilterRecursive(mainWindow, this);
    m_bankNameNotifier = new CSimpleNotifier(QStringLiteral("bankName"), this);
    attachControllerFactory(mainWindow->controllerFactory(), this);

    lblAnimation->hide();
    txtMessage->hide();
    lblError->hide();
    btnRetry->hide();

    mainWindow->buildPortLists();
    // The names are copied once, after the lists are built, and m_chosenPort is an index into this
    // copy. The popup relies on the same numbering.
    m_portNames = mainWindow->portNameList();
    m_chosenPort = mainWindow->currentPortIndex();
    txtMidiPort->setText(m_portNames.value(m_chosenPort));
    // Index 0 offers nothing to start with; choosePort shows the button once a higher index is
    // picked.
    if (m_chosenPort == 0)
        btnStart->hide();

    connect(btnMidiPort, &QAbstractButton::clicked, this, &AutoSync::popupMidiPort);
    connect(btnStart, &QAbstractButton::clicked, this, &AutoSync::start);
    connect(btnRetry, &QAbstractButton::clicked, this, &AutoSync::start);

    addShortcut(QStringLiteral("Return"), &AutoSync::emulateStartPressing);
    addShortcut(QStringLiteral("Enter"), &AutoSync::emulateStartPressing);
    addShortcut(QStringLiteral("Escape"), &AutoSync::emulateClosePressing);
}

AutoSync::~AutoSync()
{
    // A late answer from the keyboard must not reach a half-destroyed overlay.
    disconnect(api(), nullptr, this, nullptr);
    // Without this the bulk receive would stay enabled after the overlay that asked for it is
    // gone.
    if (m_receiving)
        api()->endBulkReceive();
    // Override cursors form a stack, so each one set needs exactly one restore; m_cursorSet keeps
    // the count right here and in endBusy.
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

void AutoSync::startIfIdle()
{
    // After a failure only the user's Retry starts another attempt.
    if (!m_failed)
        start();
}

void AutoSync::start()
{
    // A running timeout means that an exchange is under way. A second start would connect the
    // signals twice and have each answer handled twice.
    if (m_timeoutTimer != 0)
        return;
    // The port picked in the popup takes effect here; until now it was only remembered.
    mainWindow()->selectPort(m_chosenPort);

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
    if (m_lampTimer == 0)
        m_lampTimer = startTimer(LampTickMs);
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }

    // If bank 2 is available there is no need to fetch a dump first, so bank 0 is sent whatever
    // m_sendRequest says. A missing cell counts as not available.
    const RangedInt *received = api()->bankAvailable(2);
    if (received && received->value() != 0)
        send();
    else
        receive();
}

void AutoSync::receive()
{
    m_receiving = true;
    txtMessage->setText(QStringLiteral("Receiving"));
    // Raised on the MIDI input thread: the overlay hears it on its own.
    connect(api(), &memAPI::completeBulkReceive, this, &AutoSync::bulkReceived, Qt::QueuedConnection);
    startTimeout(receiveTimeout);
    if (!api()->requestBulkDump())
        fail();
}

void AutoSync::bulkReceived()
{
    // A queued call posted before a disconnect is still delivered, so a dump completed just as the
    // timeout struck can arrive after fail(); the flag turns it away.
    if (!m_receiving)
        return;
    m_receiving = false;
    disconnect(api(), &memAPI::completeBulkReceive, this, &AutoSync::bulkReceived);
    stopTimeout();
    // When sending was asked for, bank 0 goes out without the copyBank call below, and the overlay
    // stays open until bulkSended.
    if (m_sendRequest) {
        send();
        nameBankTwo();
        return;
    }
    api()->copyBank(2, 0);
    api()->setOnline(1);
    if (!requestTemplateNumber())
        return;
    nameBankTwo();
}

// On false, fail() has already restored the overlay and the caller has only to return.
bool AutoSync::requestTemplateNumber()
{
    connect(api(), &memAPI::notifiedCurrentTemplateNumber, this, &AutoSync::templateNumberReqSended,
            Qt::QueuedConnection);
    // The wait for the number gets its own full period, as the timeout of the dump was stopped on
    // its arrival.
    startTimeout(confirmTimeout);
    if (api()->requestCurrentTemplateNumber())
        return true;
    fail();
    return false;
}

void AutoSync::templateNumberReqSended()
{
    // The signal is not tied to this request and may be raised again later, so the connection goes
    // with the first answer.
    disconnect(api(), &memAPI::notifiedCurrentTemplateNumber, this, &AutoSync::templateNumberReqSended);
    stopTimeout();
    endBusy();
    close();
}

void AutoSync::nameBankTwo()
{
    m_bankNameNotifier->setIndex(2, 0);
    m_bankNameNotifier->setStringValue(EditorConstants::qzBackupBankName);
}

void AutoSync::send()
{
    m_sending = true;
    txtMessage->setText(QStringLiteral("Sending"));
    // The bank has no completion signal of its own here. sendBank sends the template number last,
    // so the notification of that number is taken as the end of the whole transfer.
    connect(api(), &memAPI::notifiedCurrentTemplateNumber, this, &AutoSync::bulkSended, Qt::QueuedConnection);
    startTimeout(confirmTimeout);
    if (!api()->sendBank(0))
        fail();
}

void AutoSync::bulkSended()
{
    // Same guard as in bulkReceived, against a call that was queued before fail() ran.
    if (!m_sending)
        return;
    m_sending = false;
    disconnect(api(), &memAPI::notifiedCurrentTemplateNumber, this, &AutoSync::bulkSended);
    stopTimeout();
    api()->setOnline(1);
    endBusy();
    close();
}

void AutoSync::fail()
{
    stopTimeout();
    if (m_lampTimer != 0) {
        killTimer(m_lampTimer);
        m_lampTimer = 0;
    }
    // Stays set during a retry, since start() does not clear it; from now on the Return key and
    // choosePort work with Retry in place of Start.
    m_failed = true;
    if (m_receiving) {
        m_receiving = false;
        // Needed after a refused request too, because requestBulkDump enables receiving before it
        // returns false.
        api()->endBulkReceive();
        disconnect(api(), &memAPI::completeBulkReceive, this, &AutoSync::bulkReceived);
    }
    if (m_sending) {
        m_sending = false;
        disconnect(api(), &memAPI::notifiedCurrentTemplateNumber, this, &AutoSync::bulkSended);
    }
    // No flag records this connection, so it is removed every time; disconnecting one that does
    // not exist does nothing.
    disconnect(api(), &memAPI::notifiedCurrentTemplateNumber, this, &AutoSync::templateNumberReqSended);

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

// May be called with part of the work done, as fail() does after killing the lamp timer: each step
// tests its own field first.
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

void AutoSync::startTimeout(int ms)
{
    // Only one timeout may run. Overwriting the id of a live timer would leave it ticking with no
    // way to kill it.
    stopTimeout();
    m_timeoutTimer = startTimer(ms);
}

void AutoSync::stopTimeout()
{
    if (m_timeoutTimer != 0) {
        killTimer(m_timeoutTimer);
        m_timeoutTimer = 0;
    }
}

void AutoSync::timerEvent(QTimerEvent *event)
{
    // startTimer gives no running timer the id 0, so a cleared field matches no event. The timer
    // would repeat, but fail() kills it at its first tick.
    if (event->timerId() == m_timeoutTimer) {
        fail();
        return;
    }
    if (event->timerId() != m_lampTimer) {
        EditorOverlap::timerEvent(event);
        return;
    }
    QPixmap frame(lblAnimation->size());
    frame.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be copied while it is being painted on.
        QPainter painter(&frame);
        painter.drawPixmap(lampLeft(m_lampStep, m_lamp.width()), 0, m_lamp);
    }
    lblAnimation->setPixmap(frame);
    m_lampStep = nextLampStep(m_lampStep, m_lamp.width(), lblAnimation->width());
}

void AutoSync::popupMidiPort()
{
    QMenu menu(this);
    menu.setFont(mainWindow()->font());
    menu.setFixedWidth(PortMenuWidth);
    const QFontMetrics metrics(menu.font());
    for (int i = 0; i < m_portNames.size(); ++i) {
        QString text = m_portNames.at(i);
        // Blanks are added while the text stays under 230 pixels, so a longer name is left as it
        // is. The index stored with the action identifies the port, and the padding never has to
        // be removed.
        while (metrics.horizontalAdvance(text + QLatin1Char(' ')) < PortEntryWidth)
            text += QLatin1Char(' ');
        menu.addAction(text)->setData(i);
    }
    QPoint at = mapToGlobal(QPoint(89, 155));
    if (const QScreen *screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->geometry();
        // QRect::right() is the last pixel inside, hence the + 1. On a screen ending at 1919 a
        // menu at 1700 would reach 1965, so it moves to 1650 and leaves 5 pixels free.
        if (at.x() + PortMenuWidth + 5 > area.right() + 1)
            at.setX(area.right() - PortMenuWidth - 4);
        const int height = menu.sizeHint().height();
        // A menu that would run past the bottom is moved up until it ends on the last row.
        if (at.y() + height > area.bottom() + 1)
            at.setY(area.bottom() + 1 - height);
    }
    // exec returns null when the menu is dismissed, and the port then stays as it was.
    if (QAction *chosen = menu.exec(at))
        choosePort(chosen->data().toInt());
}

void AutoSync::choosePort(int index)
{
    if (index < 0 || index >= m_portNames.size())
        return;
    txtMidiPort->setText(m_portNames.at(index));
    m_chosenPort = index;
    if (index > 0) {
        // Exactly one of the two buttons shows for a usable port: Start before the first failure,
        // Retry after it.
        btnStart->setVisible(!m_failed);
        btnRetry->setVisible(m_failed);
    } else {
        btnStart->hide();
        btnRetry->hide();
    }
}

void AutoSync::emulateStartPressing()
{
    animateClickOf(m_failed ? btnRetry : btnStart);
}

void AutoSync::emulateClosePressing()
{
    animateClickOf(btnClose);
}
