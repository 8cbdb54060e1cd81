#pragma once

#include <QObject>

class MemProxy;

// Carries a refresh of a MemProxy from a MIDI input thread to the GUI
// thread: the signal is connected to the slot of the same object through a
// queued connection, and the object lives on the GUI thread.
class MemProxyEventObject : public QObject
{
    Q_OBJECT

public:
    explicit MemProxyEventObject(MemProxy *proxy);

signals:
    void paramUpdateSignal();

public slots:
    void paramUpdateSlot();

private:
    MemProxy *m_proxy;
};
