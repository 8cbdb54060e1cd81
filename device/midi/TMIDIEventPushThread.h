#pragma once

#include <QThread>

class TMIDITransport;

// Drains one input transport whenever its event object is signalled, until the
// transport reports its stop record.
class TMIDIEventPushThread : public QThread
{
public:
    explicit TMIDIEventPushThread(TMIDITransport *transport) : m_transport(transport) {}

protected:
    void run() override;

private:
    TMIDITransport *m_transport;
};
