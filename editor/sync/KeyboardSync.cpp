/*
 * Runs the exchange with the keyboard as a state machine. start() chooses between sending and
 * receiving, the queued signals of m_api move the state on, and a refused request or the shared
 * single-shot timer ends it in Failed. Because the signals are queued, their handlers run in this
 * object's thread and m_state needs no lock.
 */
#include "editor/sync/KeyboardSync.h"

#include "controls/EditorConstants.h"
#include "device/api/memAPI.h"
#include "device/model/MemAddress.h"

namespace {

// The bank that receives the keyboard's dump, and bank 0 that mirrors it.
constexpr int DumpBank = 2;
constexpr int CurrentBank = 0;

} // namespace

KeyboardSync::KeyboardSync(memAPI &api, bool sendRequest, Timeouts timeouts, QObject *parent)
    : QObject(parent), m_api(api), m_sendRequest(sendRequest), m_timeouts(timeouts)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &KeyboardSync::fail);
    // Both are raised on the MIDI input thread; each step hears only its own.
    connect(&m_api, &memAPI::completeBulkReceive, this, &KeyboardSync::bulkReceived, Qt::QueuedConnection);
    connect(&m_api, &memAPI::notifiedCurrentTemplateNumber, this, &KeyboardSync::templateNumberNotified,
            Qt::QueuedConnection);
}

KeyboardSync::~KeyboardSync()
{
    // A late answer from the keyboard must not reach a half-destroyed object.
    disconnect(&m_api, nullptr, this, nullptr);
    if (m_state == State::Receiving)
        m_api.endBulkReceive();
}

bool KeyboardSync::isRunning() const
{
    return m_state == State::Receiving || m_state == State::Confirming || m_state == State::Sending;
}

void KeyboardSync::start()
{
    if (m_state != State::Idle && m_state != State::Failed)
        return;
    const RangedInt *received = m_api.bankAvailable(DumpBank);
    if (received && received->value() != 0)
        send();
    else
        receive();
}

void KeyboardSync::setState(State state)
{
    // Re-entering the same state raises no signal. Listeners are told last, so they already see
    // the new state.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void KeyboardSync::receive()
{
    // The state changes before the request because fail() ends the bulk receive only while it is
    // Receiving.
    setState(State::Receiving);
    m_timeout.start(m_timeouts.receiveMs);
    if (!m_api.requestBulkDump())
        fail();
}

void KeyboardSync::bulkReceived()
{
    if (m_state != State::Receiving)
        return;
    m_timeout.stop();
    if (m_sendRequest) {
        // Bank 0 is not overwritten on this path: the dump stays in bank 2 as the backup while the
        // editor's own bank goes out.
        send();
        nameBankTwo();
        return;
    }
    // The copy precedes nameBankTwo(), so bank 0 takes the name in the dump and not the backup
    // name.
    m_api.copyBank(DumpBank, CurrentBank);
    m_api.setOnline(1);
    requestTemplateNumber();
    // A refused request has already led through fail() to Failed; bank 2 then keeps its name.
    if (m_state == State::Confirming)
        nameBankTwo();
}

void KeyboardSync::requestTemplateNumber()
{
    setState(State::Confirming);
    m_timeout.start(m_timeouts.confirmMs);
    if (!m_api.requestCurrentTemplateNumber())
        fail();
}

void KeyboardSync::send()
{
    setState(State::Sending);
    m_timeout.start(m_timeouts.confirmMs);
    if (!m_api.sendBank(CurrentBank))
        fail();
}

void KeyboardSync::templateNumberNotified()
{
    if (m_state != State::Confirming && m_state != State::Sending)
        return;
    m_timeout.stop();
    // The receiving path set this in bulkReceived(), before it asked for the number.
    if (m_state == State::Sending)
        m_api.setOnline(1);
    setState(State::Done);
}

void KeyboardSync::nameBankTwo()
{
    m_api.setStringValue(MemAddress(DumpBank, MemAddress::BankNameItem, -1, -1), EditorConstants::qzBackupBankName);
}

void KeyboardSync::fail()
{
    m_timeout.stop();
    // Tested before setState() overwrites Receiving, or the bulk receive would stay open.
    if (m_state == State::Receiving)
        m_api.endBulkReceive();
    setState(State::Failed);
}
