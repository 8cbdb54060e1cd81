/*
 * Opens, uses and closes MIDI ports: inputs are kept by port number with their processor, outputs
 * with a transport and a mutex of their own. The global mutex guards the two output maps and is
 * held just for lookups and changes, while a port's mutex is held for a whole send. A send
 * therefore blocks other senders of the same port but not those of another. A port has to be
 * requested before midiOutDispatch() can reach it, and its mutex outlives its release so that a
 * later request can use it again.
 */
#include "device/midi/ComuController.h"

#include "device/midi/TAppMIDIIn.h"
#include "device/midi/TWinMIDI.h"
#include "device/midi/TWinMIDIPortAccessor.h"

ComuController::ComuController(const unsigned char deviceId[2], const ItemTable *parameterAddressTable)
    : m_globalMutex(new QRecursiveMutex), m_parameterAddressTable(parameterAddressTable)
{
    // A null device id is stored as two zero bytes.
    m_deviceId[0] = deviceId ? deviceId[0] : 0;
    m_deviceId[1] = deviceId ? deviceId[1] : 0;
    m_portAccessor = TWinMIDIPortAccessor::create();
}

ComuController::~ComuController()
{
    // The ports go first, because closing the outputs still locks the global mutex deleted next.
    CloseAllOpendPortAndDeleteAllTransporters();
    delete m_globalMutex;
    m_globalMutex = nullptr;
    delete m_portAccessor;
}

bool ComuController::requestPort(int io, unsigned int dwPortId, int FType, MessageProcessor *p1)
{
    if (dwPortId == 0)
        return false;
    // Zero asks for an input and any other value for an output; the filter and the processor are
    // used for inputs only.
    if (io == 0) {
        if (m_midiInTransporters.contains(dwPortId))
            return true;  // the port keeps serving its first processor
        auto *input = new TAppMIDIIn(p1);
        if (!input->open(dwPortId, FType)) {
            delete input;
            return false;
        }
        m_midiInTransporters.insert(dwPortId, input);
        return true;
    }

    if (!m_globalMutex)
        return false;
    QRecursiveMutex *mutex = nullptr;
    {
        QMutexLocker global(m_globalMutex);
        if (m_midiOutTransporters.contains(dwPortId))
            return true;
        // A port that was open before still has its mutex here, and it is reused so that all
        // senders of the port share one lock.
        mutex = m_midiOutMutexes.value(dwPortId, nullptr);
    }
    const bool newMutex = mutex == nullptr;
    if (newMutex)
        mutex = new QRecursiveMutex;
    auto *record = new OutputRecord;
    record->transport = new TWinMIDI;
    // The port is opened with no lock held, so sends to other ports go on meanwhile. Nothing is in
    // the maps yet, so a failure only has to delete what was made here.
    if (!record->transport->openOutput(dwPortId)) {
        delete record->transport;
        delete record;
        if (newMutex)
            delete mutex;
        return false;
    }
    QMutexLocker global(m_globalMutex);
    m_midiOutTransporters.insert(dwPortId, record);
    if (newMutex)
        m_midiOutMutexes.insert(dwPortId, mutex);
    return true;
}

bool ComuController::setMessageProcessorAndOpenPort(MessageProcessor *p1)
{
    if (!p1)
        return false;
    return requestPort(0, p1->portId(), p1->fType(), p1);
}

HRESULT ComuController::midiOutDispatch(const MPEVENT &rEvent, MPASYNC_MODE eMode)
{
    // A mode without bit 0 counts as success even for a port that is not open: mode 2 gives 2 & 1
    // = 0 and returns S_OK.
    if (!(eMode & MPASYNC_SEND_NOW))
        return S_OK;
    if (!m_globalMutex)
        return E_FAIL;
    QRecursiveMutex *portMutex;
    {
        QMutexLocker global(m_globalMutex);
        portMutex = m_midiOutMutexes.value(rEvent.port, nullptr);
    }
    if (!portMutex)
        return E_FAIL;
    // Never wait for a port's mutex while holding the global one.
    QMutexLocker port(portMutex);
    // The transport is looked up only once the port's mutex is held, because the port may have
    // been released while this sender waited. The mutex stays locked through sendEvent(), which
    // keeps releaseOutput() from removing the port during the send.
    TWinMIDI *transport;
    {
        QMutexLocker global(m_globalMutex);
        OutputRecord *record = m_midiOutTransporters.value(rEvent.port, nullptr);
        if (!record)
            return E_FAIL;
        transport = record->transport;
    }
    return sendEvent(transport, rEvent);
}

void ComuController::releaseOutput(unsigned int dwPortId)
{
    OutputRecord *record;
    QRecursiveMutex *portMutex;
    {
        QMutexLocker global(m_globalMutex);
        record = m_midiOutTransporters.value(dwPortId, nullptr);
        portMutex = m_midiOutMutexes.value(dwPortId, nullptr);
    }
    if (!record || !portMutex)
        return;
    {
        // Taking the port's mutex waits for a send in progress. A sender that gets the mutex after
        // the removal finds no record and returns E_FAIL.
        QMutexLocker port(portMutex);
        QMutexLocker global(m_globalMutex);
        m_midiOutTransporters.remove(dwPortId);
    }
    // Senders fetch the transport from the map under the port's mutex, so after the removal no new
    // send can reach it.
    delete record->transport;
    delete record;
}

void ComuController::releasePort(int io, unsigned int dwPortId)
{
    if (io != 0) {
        if (m_globalMutex)
            releaseOutput(dwPortId);
        return;
    }
    // An unknown port gives null, and deleting that does nothing.
    TAppMIDIIn *input = m_midiInTransporters.take(dwPortId);
    // Deleting it closes the input after its queued events were delivered.
    delete input;
}

bool ComuController::isPortActive(int io, unsigned int dwPortId)
{
    if (io == 0)
        return m_midiInTransporters.contains(dwPortId);
    if (!m_globalMutex)
        return false;
    QMutexLocker global(m_globalMutex);
    return m_midiOutTransporters.contains(dwPortId);
}

namespace {
// The accessor brought up to the system's current ports; null when it is of
// a kind that cannot list them.
TWinMIDIPortAccessor *refreshedAccessor(TMIDIPortAccessor *portAccessor)
{
    auto *accessor = dynamic_cast<TWinMIDIPortAccessor *>(portAccessor);
    if (accessor)
        accessor->refresh();
    return accessor;
}
} // namespace

QStringList ComuController::getInputPortList()
{
    TWinMIDIPortAccessor *accessor = refreshedAccessor(m_portAccessor);
    return accessor ? accessor->inputPortNames() : QStringList();
}

QStringList ComuController::getOutputPortList()
{
    TWinMIDIPortAccessor *accessor = refreshedAccessor(m_portAccessor);
    return accessor ? accessor->outputPortNames() : QStringList();
}

void ComuController::CloseAllOpendPortAndDeleteAllTransporters()
{
    // keys() returns a list of its own, so releasePort() can remove entries while the loop runs.
    for (unsigned int port : m_midiInTransporters.keys())
        releasePort(0, port);
    if (!m_globalMutex)
        return;
    // The port numbers are copied and the global mutex given up before the releases, since
    // releaseOutput() locks a port's mutex first and the global one second.
    QList<unsigned int> outputs;
    {
        QMutexLocker global(m_globalMutex);
        outputs = m_midiOutTransporters.keys();
    }
    for (unsigned int port : outputs)
        releaseOutput(port);
    QMutexLocker global(m_globalMutex);
    // releaseOutput() leaves the port mutexes in their map; they are deleted only here.
    qDeleteAll(m_midiOutMutexes);
    m_midiOutMutexes.clear();
}
