#pragma once

#include "editor/overlays/EditorOverlap.h"
#include "editor/sync/KeyboardSync.h"
#include "ui_AutoSync.h"

#include <QPixmap>
#include <QStringList>

// The view of a KeyboardSync, the synchronisation of editor and keyboard
// that runs once a keyboard port is open or shows activity: it shows the
// port, a running lamp while the synchronisation waits for the keyboard,
// and on failure the error picture with Retry; it closes itself when done.
class AutoSync : public EditorOverlap, public Ui_AutoSync
{
    Q_OBJECT

public:
    // The running lamp: where a step draws the lamp picture (its left edge;
    // it slides in from the left), and the step that follows.
    static int lampLeft(int step, int lampWidth);
    static int nextLampStep(int step, int lampWidth, int labelWidth);

    AutoSync(EditorContext &context, QWidget *frame, bool sendRequest);
    ~AutoSync() override;

    // Starts unless a failure is on screen (used on port activity).
    void startIfIdle();
    // What choosing an entry of the port popup does: shows the port; it is
    // opened only when the synchronisation starts.
    void choosePort(int index);

    const KeyboardSync &synchronisation() const { return *m_sync; }
    bool sendRequest() const;
    bool hasFailed() const;
    bool isReceiving() const;

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void start();
    void popupMidiPort();
    void emulateStartPressing();
    void emulateClosePressing();

private:
    void showState(KeyboardSync::State state);
    void showRunning();
    void showFailure();
    void endBusy();

    KeyboardSync *m_sync;
    int m_chosenPort = 0;
    QStringList m_portNames;
    QPixmap m_lamp;
    int m_lampStep = 0;
    int m_lampTimer = 0;
    bool m_cursorSet = false;
};
