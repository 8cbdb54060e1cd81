// memAPI's traffic with the keyboard: ports, requests and sends.
#include "device/api/memAPI.h"

#include "device/midi/ComuController.h"
#include "device/model/MemStore.h"
#include "device/api/ConnectionWatcher.h"
#include "device/api/MessageDecoder.h"
#include "device/api/MessageEncoder.h"

#include <QMutexLocker>

namespace {

// Direction argument for the controller's port calls: 0 when an input port is released, 1 when the
// output port is requested.
constexpr int InputPort = 0;
constexpr int OutputPort = 1;

const MemAddress CurrentTemplateNumber(0, MemAddress::CurrentTemplateNumberItem, -1, -1);

} // namespace

KeyboardProtocol::DeviceId memAPI::deviceId() const
{
    KeyboardProtocol::DeviceId id;
    id.first = m_deviceId[0];
    id.second = m_deviceId[1];
    return id;
}

// Opens both input ports or neither. It refuses while a decoder or watcher is still held, so
// closePorts has to run first, as reopenPorts does.
bool memAPI::openInputPorts(unsigned int watchPortId, unsigned int dataPortId)
{
    if (m_decoder || m_watcher)
        return false;
    // An input port serves exactly one processor: on a shared port the
    // watcher would never see anything and the keyboard would drop offline.
    if (watchPortId == dataPortId)
        return false;

    // The processors stay in local pointers until both ports are open, so a failed attempt leaves
    // the members null and the call can be repeated.
    auto decoder = std::make_unique<MessageDecoder>(m_parameterAddressTable, m_bulkLayoutTable, deviceId(),
                                                    dataPortId, this, FTYPE_SYSEX_ONLY);
    auto watcher = std::make_unique<ConnectionWatcher>(watchPortId, this, FTYPE_ALL);
    // Both opens are tried and each result is kept, so the failure path releases just the port
    // that did open.
    const bool dataOpen = m_comuController->setMessageProcessorAndOpenPort(decoder.get());
    const bool watchOpen = m_comuController->setMessageProcessorAndOpenPort(watcher.get());
    if (dataOpen && watchOpen) {
        m_decoder = std::move(decoder);
        m_watcher = std::move(watcher);
        return true;
    }
    // Closing a port stops its input thread, so the processors can go after.
    if (dataOpen)
        m_comuController->releasePort(InputPort, dataPortId);
    if (watchOpen)
        m_comuController->releasePort(InputPort, watchPortId);
    return false;
}

bool memAPI::openOutputPort(unsigned int outputPortId)
{
    if (m_encoder)
        return false;
    auto encoder = std::make_unique<MessageEncoder>(deviceId(), m_parameterAddressTable, m_comuController.get(),
                                                    outputPortId);
    // The encoder is stored only once its port is granted. The send methods rely on this: for
    // them, a non-null m_encoder means the output is open.
    if (!m_comuController->requestPort(OutputPort, outputPortId, FTYPE_ALL, nullptr))
        return false;
    m_encoder = std::move(encoder);
    return true;
}

void memAPI::closePorts()
{
    // Dropping the encoder first makes further sends return false. The decoder and watcher go
    // last, because the controller was given raw pointers to them and the input threads may use
    // them until their ports are closed.
    m_encoder.reset();
    m_comuController->CloseAllOpendPortAndDeleteAllTransporters();
    m_decoder.reset();
    m_watcher.reset();
    // No echo can come back through closed ports.
    clearPendingTemplateNumbers();
}

// When only the output port fails, the result is false although the input ports are already open.
bool memAPI::reopenPorts(unsigned int watchPortId, unsigned int dataPortId, unsigned int outputPortId)
{
    closePorts();
    if (!openInputPorts(watchPortId, dataPortId))
        return false;
    return openOutputPort(outputPortId);
}

QStringList memAPI::inputPortList() const
{
    return m_comuController->getInputPortList();
}

QStringList memAPI::outputPortList() const
{
    return m_comuController->getOutputPortList();
}

bool memAPI::requestBulkDump()
{
    // Set before the request goes out, since the keyboard's answer can arrive on an input thread
    // before the call returns.
    m_bulkReceiveEnabled.store(true);
    return m_encoder && m_encoder->requestBulkDump();
}

void memAPI::endBulkReceive()
{
    QMutexLocker locker(&m_bulkLock);
    m_bulkReceiveEnabled.store(false);
}

bool memAPI::requestCurrentTemplateNumber()
{
    return m_encoder && m_encoder->requestCurrentTemplateNumber();
}

bool memAPI::sendCurrentTemplateNumber()
{
    const RangedInt *cell = valueCell(CurrentTemplateNumber);
    return cell && encodeValue(CurrentTemplateNumber, cell->value());
}

bool memAPI::sendBank(int bank)
{
    // Two separate statements, so that the template number is sent even when the bank was not;
    // joining the calls with && would skip it.
    const bool bankSent = encodeBank(bank);
    const bool numberSent = sendCurrentTemplateNumber();
    return bankSent && numberSent;
}

// Without an open output port nothing is sent and the result is false; the other encode methods
// follow the same rule.
bool memAPI::encodeValue(const MemAddress &address, int value)
{
    return m_encoder && m_encoder->sendValue(address, value);
}

bool memAPI::encodeString(const MemAddress &address, const QString &text)
{
    return m_encoder && m_encoder->sendString(address, text);
}

bool memAPI::encodeKnob(int bank, int templ, int knob)
{
    return m_encoder && m_encoder->sendKnob(*this, bank, templ, knob);
}

bool memAPI::encodeTemplate(int bank, int templ)
{
    return m_encoder && m_encoder->sendTemplate(*this, bank, templ);
}

bool memAPI::encodeBank(int bank)
{
    return m_encoder && m_encoder->sendBank(*this, bank);
}
