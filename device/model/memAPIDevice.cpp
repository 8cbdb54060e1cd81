// memAPI's traffic with the keyboard: ports, requests and sends.
#include "device/model/memAPI.h"

#include "device/model/MemStore.h"

#include <QMutexLocker>

void memAPI::createPortRegistry()
{
}

void memAPI::destroyPortRegistry()
{
}

bool memAPI::openInputPorts(unsigned int watchPortId, unsigned int dataPortId)
{
    Q_UNUSED(watchPortId);
    Q_UNUSED(dataPortId);
    return false;
}

bool memAPI::openOutputPort(unsigned int outputPortId)
{
    Q_UNUSED(outputPortId);
    return false;
}

// Template numbers still pending belong to the connection being closed, so they are dropped with
// it.
void memAPI::closePorts()
{
    clearPendingTemplateNumbers();
}

bool memAPI::reopenPorts(unsigned int watchPortId, unsigned int dataPortId, unsigned int outputPortId)
{
    closePorts();
    // The output port is tried only when the input ports opened, since && stops at the first
    // false.
    return openInputPorts(watchPortId, dataPortId) && openOutputPort(outputPortId);
}

QStringList memAPI::inputPortList() const
{
    return {};
}

QStringList memAPI::outputPortList() const
{
    return {};
}

bool memAPI::requestBulkDump()
{
    // The flag stays set even when the result is false, so a caller that gives up has to call
    // endBulkReceive, as AutoSync::fail does.
    m_bulkReceiveEnabled.store(true);
    return false;
}

void memAPI::endBulkReceive()
{
    // Clearing the flag under m_bulkLock makes this wait for whoever holds the lock at that
    // moment.
    QMutexLocker locker(&m_bulkLock);
    m_bulkReceiveEnabled.store(false);
}

bool memAPI::requestCurrentTemplateNumber()
{
    return false;
}

bool memAPI::sendCurrentTemplateNumber()
{
    const RangedInt *cell = valueCell(MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1));
    return cell && encodeValue(MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1), cell->value());
}

bool memAPI::sendBank(int bank)
{
    const bool bankSent = encodeBank(bank);
    // Both results are taken before they are combined, so the template number is sent even if the
    // bank was not. AutoSync waits for the notification of that number to end a send.
    const bool numberSent = sendCurrentTemplateNumber();
    return bankSent && numberSent;
}

bool memAPI::encodeValue(const MemAddress &, int)
{
    return false;
}

bool memAPI::encodeString(const MemAddress &, const QString &)
{
    return false;
}

bool memAPI::encodeKnob(int, int, int)
{
    return false;
}

bool memAPI::encodeTemplate(int, int)
{
    return false;
}

bool memAPI::encodeBank(int)
{
    return false;
}
