/*
 * Builds the keyboard's requests, parameter changes and bulk messages and passes them to the MIDI
 * output through dispatch(). Single items go to the device address found in the parameter table, a
 * name as one message per character. Templates and banks go as bulk blocks between a header and a
 * footer, filled from the memAPI handed in. A result of true means that the dispatcher accepted
 * every message of the call.
 */
#include "device/api/MessageEncoder.h"

#include "device/midi/MidiOutDispatcher.h"
#include "device/api/memAPI.h"
#include "device/protocol/ProtocolTables.h"

using namespace KeyboardProtocol;

namespace {

// Every data byte must stay below 0x80; the ranges of the one-byte items
// already keep them there.
char dataByte(int value)
{
    // Drops the top bit: 0x85 would go out as 0x05.
    return char(value & 0x7F);
}

} // namespace

MessageEncoder::MessageEncoder(DeviceId deviceId, const ItemTable &parameterAddressTable,
                               MidiOutDispatcher *dispatcher, unsigned int portId)
    : m_deviceId(deviceId), m_parameterAddressTable(parameterAddressTable), m_dispatcher(dispatcher),
      m_portId(portId)
{
}

bool MessageEncoder::dispatch(const QByteArray &message)
{
    if (!m_dispatcher)
        return false;
    MPEVENT event;
    event.type = MPEVENT_SYSEX;
    event.port = m_portId;
    event.channel = 0;
    event.length = int(message.size());
    // The event only points at the message's bytes. Callers here pass temporaries, so the pointer
    // is good only until dispatch() returns.
    event.data = reinterpret_cast<const std::uint8_t *>(message.constData());
    return m_dispatcher->midiOutDispatch(event, MPASYNC_SEND_NOW) == S_OK;
}

bool MessageEncoder::sendParameterRequest(DeviceAddress address)
{
    return dispatch(parameterRequest(m_deviceId, address));
}

bool MessageEncoder::requestParameter(const MemAddress &address)
{
    const std::optional<DeviceAddress> first = deviceAddress(m_parameterAddressTable, address);
    if (!first)
        return false;
    // A number has a name length of 0 and still needs one request. A name needs one per character,
    // at rising low bytes: ten characters from 0x20 ask for 0x20 to 0x29.
    const int count = qMax(nameFieldLength(address), 1);
    bool sent = true;
    for (int i = 0; i < count; ++i) {
        if (!sendParameterRequest({first->high, first->middle, quint8(first->low + i)}))
            sent = false;
    }
    return sent;
}

bool MessageEncoder::requestCurrentTemplateNumber()
{
    return requestParameter(MemAddress(0, MemAddress::CurrentTemplateNumberItem, -1, -1));
}

bool MessageEncoder::sendParameterChange(DeviceAddress address, quint8 value)
{
    return dispatch(parameterChange(m_deviceId, address, QByteArray(1, dataByte(value))));
}

// Sends the data as given, without the masking of sendParameterChange(), so the caller must supply
// bytes below 0x80.
bool MessageEncoder::sendParameterData(DeviceAddress address, const QByteArray &data)
{
    return dispatch(parameterChange(m_deviceId, address, data));
}

bool MessageEncoder::sendValue(const MemAddress &address, int value)
{
    const std::optional<DeviceAddress> target = deviceAddress(m_parameterAddressTable, address);
    // A string item's address is that of its first character only; names go through sendString().
    if (!target || address.isStringItem())
        return false;
    if (address.isRemoteNumber())
        return sendParameterData(*target, encodeRemoteNumber(value));
    return sendParameterChange(*target, quint8(value & 0xFF));
}

bool MessageEncoder::sendString(const MemAddress &address, const QString &text)
{
    const int length = nameFieldLength(address);
    const std::optional<DeviceAddress> first = deviceAddress(m_parameterAddressTable, address);
    if (!first || length == 0)
        return false;
    // The whole field is sent, not just the text, so a short name also replaces the tail of a
    // longer one. The loop needs at least length bytes from encodeName().
    const QByteArray field = encodeName(text, length);
    bool sent = true;
    for (int i = 0; i < length; ++i) {
        if (!sendParameterChange({first->high, first->middle, quint8(first->low + i)}, quint8(field.at(i))))
            sent = false;
    }
    return sent;
}

bool MessageEncoder::sendKnob(const memAPI &api, int bank, int templ, int knob)
{
    const int params[] = {MemAddress::CcNumberItem, MemAddress::DisplayFormatItem, MemAddress::RemoteNumberItem};
    const RangedInt *cells[3];
    for (int i = 0; i < 3; ++i) {
        cells[i] = api.valueCell(MemAddress(bank, templ, knob, params[i]));
        if (!cells[i])
            return false; // no such knob: send nothing rather than blanks
    }
    const MemAddress name(bank, templ, knob, MemAddress::DisplayNameItem);
    bool sent = sendString(name, api.stringValue(name));
    // sendValue() stands left of the && so that it runs even after an earlier failure; the other
    // way round, one failure would hold back the remaining values.
    for (int i = 0; i < 3; ++i)
        sent = sendValue(MemAddress(bank, templ, knob, params[i]), cells[i]->value()) && sent;
    return sent;
}

bool MessageEncoder::requestBlock(int block)
{
    if (block < 0 || block >= BlockCount)
        return false;
    return dispatch(bulkDumpRequest(m_deviceId, block));
}

bool MessageEncoder::requestBulkDump()
{
    // Unlike the sending loops, this stops early: block 1 is not requested if the request for
    // block 0 fails.
    return requestBlock(0) && requestBlock(1);
}

bool MessageEncoder::sendBlockMark(int block, BlockMark kind)
{
    if (block < 0 || block >= BlockCount)
        return false;
    const quint8 high = kind == BlockHeader ? BlockHeaderAddress : BlockFooterAddress;
    // Empty data, the block in the middle byte and a low byte of 0 are what MessageDecoder takes
    // for a block mark.
    return dispatch(bulkDumpMessage(m_deviceId, {high, quint8(block), 0}, QByteArray()));
}

bool MessageEncoder::sendTemplateBlock(const memAPI &api, int block, int bank, int templ)
{
    if (block < 0 || block >= BlockCount || templ < 0 || templ >= MemAddress::TemplateCount)
        return false;

    // A cell that cannot be read (no such bank) sends nothing rather than
    // a block of made-up values.
    bool readable = true;
    // After a missing cell the block is still built, with 0 in its place, and then dropped by the
    // test of readable before dispatch.
    auto number = [&](int knob, int param) {
        const RangedInt *cell = api.valueCell(MemAddress(bank, templ, knob, param));
        if (!cell) {
            readable = false;
            return 0;
        }
        return int(cell->value());
    };
    auto name = [&](int knob, int param, int length) {
        return encodeName(api.stringValue(MemAddress(bank, templ, knob, param)), length);
    };

    QByteArray data;
    // The order of these appends is the layout of the block, grouped by item and not by knob: the
    // CC number of knob 2 lies at TemplateNameLength + 2, directly after that of knob 1.
    if (block == 0) {
        data.reserve(Block0DataSize);
        data += name(MemAddress::TemplateNameItem, -1, TemplateNameLength);
        for (int k = 0; k < MemAddress::KnobCount; ++k)
            data += dataByte(number(k, MemAddress::CcNumberItem));
        for (int k = 0; k < MemAddress::KnobCount; ++k)
            data += name(k, MemAddress::DisplayNameItem, DisplayNameLength);
        for (int k = 0; k < MemAddress::KnobCount; ++k)
            data += encodeRemoteNumber(number(k, MemAddress::RemoteNumberItem));
        for (int k = 0; k < MemAddress::KnobCount; ++k)
            data += dataByte(number(k, MemAddress::DisplayFormatItem));
        data += dataByte(number(MemAddress::ControlTypeItem, -1));
        // Added as a char, so the zero byte counts in the size; a "\0" string would add nothing.
        data += '\0';
    } else {
        data.reserve(Block1DataSize);
        data += name(MemAddress::VstiNameItem, -1, VstiNameLength);
        data += '\0';
    }
    if (!readable)
        return false;
    const DeviceAddress address{quint8(TemplateBlockAddress + block), quint8(templ), 0};
    return dispatch(bulkDumpMessage(m_deviceId, address, data));
}

// Each block has its own header and footer, which makes 2 x 3 = 6 messages for one template. The
// footer is sent even if the block before it failed.
bool MessageEncoder::sendTemplate(const memAPI &api, int bank, int templ)
{
    bool sent = true;
    for (int block = 0; block < BlockCount; ++block) {
        sent = sendBlockMark(block, BlockHeader) && sent;
        sent = sendTemplateBlock(api, block, bank, templ) && sent;
        sent = sendBlockMark(block, BlockFooter) && sent;
    }
    return sent;
}

// Block 0 of all templates goes out before block 1 of the first one, under one header and footer
// per block: 2 x (1 + 30 + 1) = 64 messages when every cell can be read.
bool MessageEncoder::sendBank(const memAPI &api, int bank)
{
    bool sent = true;
    for (int block = 0; block < BlockCount; ++block) {
        sent = sendBlockMark(block, BlockHeader) && sent;
        for (int templ = 0; templ < MemAddress::TemplateCount; ++templ)
            sent = sendTemplateBlock(api, block, bank, templ) && sent;
        sent = sendBlockMark(block, BlockFooter) && sent;
    }
    return sent;
}
