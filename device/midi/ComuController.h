#pragma once

#include "device/midi/MessageProcessor.h"
#include "device/midi/MidiOutDispatcher.h"

#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QStringList>

class ItemTable;
class TAppMIDIIn;
class TMIDIPortAccessor;
class TWinMIDI;

// The editor's registry of open MIDI ports, identified by their 1-based port
// number (0 names no port). An input port is opened together with the one
// processor that consumes its events; every outgoing event passes through
// midiOutDispatch, which serialises the senders of one output port. Lock order:
// a port's mutex first, then the global one.
class ComuController : public QObject, public MidiOutDispatcher
{
    Q_OBJECT

public:
    ComuController(const unsigned char deviceId[2], const ItemTable *parameterAddressTable);
    ~ComuController() override;

public slots:
    HRESULT midiOutDispatch(const MPEVENT &rEvent, MPASYNC_MODE eMode) override;
    bool requestPort(int io, unsigned int dwPortId, int FType, MessageProcessor *p1);
    void releasePort(int io, unsigned int dwPortId);
    bool isPortActive(int io, unsigned int dwPortId);
    bool setMessageProcessorAndOpenPort(MessageProcessor *p1);
    QStringList getInputPortList();
    QStringList getOutputPortList();
    void CloseAllOpendPortAndDeleteAllTransporters();

private:
    // One open output port.
    struct OutputRecord
    {
        TWinMIDI *transport = nullptr;
    };

    void releaseOutput(unsigned int dwPortId);

    TMIDIPortAccessor *m_portAccessor = nullptr;
    QMap<unsigned int, TAppMIDIIn *> m_midiInTransporters;
    QMap<unsigned int, OutputRecord *> m_midiOutTransporters;
    QMap<unsigned int, QRecursiveMutex *> m_midiOutMutexes;
    QRecursiveMutex *m_globalMutex = nullptr;
    unsigned char m_deviceId[2];
    const ItemTable *m_parameterAddressTable;
};
