#pragma once

#include <QObject>
#include <QTimer>

class memAPI;

// How long a synchronisation waits for a dump, and for the keyboard to
// report its template number. Tests shorten them.
struct KeyboardSyncTimeouts
{
    int receiveMs = 10000;
    int confirmMs = 40000;
};

// Brings editor and keyboard into step, apart from any widget. It receives
// the keyboard's whole memory (a dump into bank 2, copied into bank 0) and
// waits for the keyboard to report its template number, or, when bank 2
// holds a received dump already (or a send was asked for), sends the
// editor's bank 0 and waits for the keyboard's template number as its
// confirmation. Either ends in Done, with the keyboard online; a failure or
// a time-out ends in Failed, from which start() tries again.
class KeyboardSync : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Idle,
        Receiving,   // a dump was requested; waiting for it to be complete
        Confirming,  // received; waiting for the keyboard's template number
        Sending,     // bank 0 goes out; waiting for the template number
        Done,
        Failed,
    };
    Q_ENUM(State)

    using Timeouts = KeyboardSyncTimeouts;

    // sendRequest: after receiving, send the editor's bank 0 rather than
    // take the keyboard's.
    KeyboardSync(memAPI &api, bool sendRequest, Timeouts timeouts = {}, QObject *parent = nullptr);
    ~KeyboardSync() override;

    State state() const { return m_state; }
    bool sendRequest() const { return m_sendRequest; }
    // True while a step waits for the keyboard.
    bool isRunning() const;

    // Starts from Idle or Failed; nothing while running or done.
    void start();

signals:
    void stateChanged(KeyboardSync::State state);

private:
    void setState(State state);
    void receive();
    void send();
    void requestTemplateNumber();
    void bulkReceived();
    void templateNumberNotified();
    void nameBankTwo();
    void fail();

    memAPI &m_api;
    bool m_sendRequest;
    Timeouts m_timeouts;
    State m_state = State::Idle;
    QTimer m_timeout;
};
