#pragma once

#include "device/midi/MidiOutDispatcher.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <QVector>

// Stands in for the port registry: records what would go on the wire (F0 and
// the event's bytes) and can refuse chosen messages.
class RecordingDispatcher : public MidiOutDispatcher
{
public:
    explicit RecordingDispatcher(unsigned int port) : m_port(port) {}

    HRESULT midiOutDispatch(const MPEVENT &event, MPASYNC_MODE mode) override
    {
        ++attempts;
        if (event.type != MPEVENT_SYSEX || event.port != m_port || event.channel != 0 || mode != MPASYNC_SEND_NOW)
            ++malformedEvents;
        if (failing.contains(attempts))
            return E_FAIL;
        messages.append(QByteArray(1, char(0xF0))
                        + QByteArray(reinterpret_cast<const char *>(event.data), event.length));
        return S_OK;
    }

    QStringList hexMessages() const
    {
        QStringList texts;
        for (const QByteArray &message : messages)
            texts.append(QString::fromLatin1(message.toHex(' ').toUpper()));
        return texts;
    }

    int attempts = 0;
    int malformedEvents = 0;
    QSet<int> failing; // 1-based attempt numbers that fail
    QVector<QByteArray> messages;

private:
    unsigned int m_port;
};
