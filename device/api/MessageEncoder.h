#pragma once

#include "device/midi/MPEVENT.h"
#include "device/model/MemAddress.h"
#include "device/protocol/ItemTable.h"
#include "device/protocol/KeyboardProtocol.h"

#include <QObject>

class MidiOutDispatcher;
class memAPI;

// Turns writes and requests of the memory image into the keyboard's
// system-exclusive messages and hands each at once to one MIDI output port.
// Every operation returns true when all the messages it was to send were
// taken by the port; nothing is retried.
class MessageEncoder : public QObject
{
    Q_OBJECT

public:
    enum BlockMark { BlockHeader = 0, BlockFooter = 2 };

    // The table and the dispatcher are used, not owned.
    MessageEncoder(KeyboardProtocol::DeviceId deviceId, const ItemTable &parameterAddressTable,
                   MidiOutDispatcher *dispatcher, unsigned int portId);

    unsigned int portId() const { return m_portId; }

    bool sendParameterRequest(KeyboardProtocol::DeviceAddress address);
    // One request per character for a name.
    bool requestParameter(const MemAddress &address);
    bool requestCurrentTemplateNumber();

    bool sendParameterChange(KeyboardProtocol::DeviceAddress address, quint8 value);
    bool sendParameterData(KeyboardProtocol::DeviceAddress address, const QByteArray &data);
    // False, with nothing sent, for an item the keyboard does not hold.
    bool sendValue(const MemAddress &address, int value);
    // One change per character of the item's field, filled up with spaces.
    bool sendString(const MemAddress &address, const QString &text);
    // The knob's display name, CC number, display format and remote number.
    bool sendKnob(const memAPI &api, int bank, int templ, int knob);

    bool requestBlock(int block);
    // Asks for block 1 only when the request of block 0 went out.
    bool requestBulkDump();

    bool sendBlockMark(int block, BlockMark kind);
    bool sendTemplateBlock(const memAPI &api, int block, int bank, int templ);
    // Header, template block and footer of block 0, then of block 1.
    bool sendTemplate(const memAPI &api, int bank, int templ);
    // Both blocks of all 30 templates, each framed by its header and footer:
    // 64 messages, all sent even when one fails.
    bool sendBank(const memAPI &api, int bank);

private:
    bool dispatch(const QByteArray &message);

    const KeyboardProtocol::DeviceId m_deviceId;
    const ItemTable &m_parameterAddressTable;
    MidiOutDispatcher *const m_dispatcher;
    const unsigned int m_portId;
};
