#pragma once

#include "device/midi/TMIDIReaderRefConInterface.h"

#include <QRecursiveMutex>

class MessageProcessor;
class TWinMIDI;

// One open input port: stamps each parsed event with its port and arrival
// number and hands it to the port's processor.
class TAppMIDIIn : public TMIDIReaderRefConInterface
{
public:
    explicit TAppMIDIIn(MessageProcessor *processor);
    ~TAppMIDIIn() override;

    TAppMIDIIn(const TAppMIDIIn &) = delete;
    TAppMIDIIn &operator=(const TAppMIDIIn &) = delete;

    bool open(unsigned int portId, FType fType);
    void handleEvent(MPEVENT &event) override;

private:
    unsigned int m_portId = 0;
    TWinMIDI *m_transport = nullptr;
    QRecursiveMutex m_mutex;
    MessageProcessor *m_processor;
    FType m_fType = FTYPE_ALL;
};
