#pragma once

#include "editor/EditorOverlap.h"
#include "ui_AutoSync.h"

#include <QPixmap>
#include <QStringList>

class CSimpleNotifier;

// The overlay that brings editor and keyboard into step once a keyboard port
// is open or shows activity. It receives the keyboard's whole memory (a dump
// into bank 2, copied into bank 0) or, when bank 2 holds a received dump
// already, sends the editor's bank 0; it shows a running lamp meanwhile and
// closes itself when done. On failure it shows the error picture with Retry.
class AutoSync : public EditorOverlap, public Ui_AutoSync
{
    Q_OBJECT

public:
    // How long to wait for a dump, and for the keyboard to report its
    // template number. Tests shorten them.
    static void setTimeouts(int receiveMs, int confirmMs);
    static int receiveTimeoutMs();
    static int confirmTimeoutMs();

    // The running lamp: where a step draws the lamp picture (its left edge;
    // it slides in from the left), and the step that follows.
    static int lampLeft(int step, int lampWidth);
    static int nextLampStep(int step, int lampWidth, int labelWidth);

    AutoSync(EditorMainWindow *mainWindow, bool sendRequest);
    ~AutoSync() override;

    // Starts unless a failure is on screen (used on port activity).
    void startIfIdle();
    // What choosing an entry of the port popup does: shows the port; it is
    // opened only when the synchronisation starts.
    void choosePort(int index);

    bool sendRequest() const { return m_sendRequest; }
    int chosenPort() const { return m_chosenPort; }
    bool hasFailed() const { return m_failed; }
    bool isReceiving() const { return m_receiving; }
    bool isSending() const { return m_sending; }

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void start();
    void bulkReceived();
    void bulkSended();
    void popupMidiPort();
    void templateNumberReqSended();
    void emulateStartPressing();
    void emulateClosePressing();

private:
    void receive();
    void send();
    // False when the request could not be sent (the overlay then shows the failure).
    bool requestTemplateNumber();
    void nameBankTwo();
    void fail();
    void stopTimeout();
    void startTimeout(int ms);
    void endBusy();

    bool m_sendRequest;
    int m_chosenPort = 0;
    QStringList m_portNames;
    bool m_failed = false;
    bool m_receiving = false;
    bool m_sending = false;
    QPixmap m_lamp;
    int m_lampStep = 0;
    int m_lampTimer = 0;
    int m_timeoutTimer = 0;
    bool m_cursorSet = false;
    CSimpleNotifier *m_bankNameNotifier = nullptr;
};
