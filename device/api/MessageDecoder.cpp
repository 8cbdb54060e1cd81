/*
 * Turns system exclusive messages from the keyboard into writes on a KeyboardSink. process()
 * checks the event and its head, then picks the bulk or the parameter path by the upper four bits
 * of the kind byte. Both paths find the item through a table and write it with applyInt() or
 * applyName(), which hold automatic sending off for bank 0. On the bulk path, header, template and
 * footer messages share the open flag, the footer flags and the block sets, which decide when bank
 * 2 is available and when a dump is reported.
 */
#include "device/api/MessageDecoder.h"

#include "device/api/DeviceLog.h"
#include "device/api/KeyboardSink.h"
#include "device/protocol/ProtocolTables.h"

using namespace KeyboardProtocol;

namespace {

constexpr int DumpBank = 2;
// Everything before the value, one value byte and the closing F7. A remote number has
// RemoteNumberLength bytes in place of the one.
constexpr int ParameterChangeLength = ParameterValueIndex + 2;
constexpr int RemoteNumberChangeLength = ParameterValueIndex + RemoteNumberLength + 1;

// Switches automatic sending off for one write that comes from the keyboard,
// so it is not sent back.
class KeyboardWrite
{
public:
    explicit KeyboardWrite(KeyboardSink *sink) : m_sink(sink) { m_sink->setAutoSend(false); }
    // Sets the flag to true, not back to its earlier state: with two of these nested, the end of
    // the inner one would already switch sending on.
    ~KeyboardWrite() { m_sink->setAutoSend(true); }
    KeyboardWrite(const KeyboardWrite &) = delete;
    KeyboardWrite &operator=(const KeyboardWrite &) = delete;

private:
    KeyboardSink *m_sink;
};

// Only writes of bank 0 can reach the keyboard; bulk data lands in bank 2,
// so those writes leave the shared flag alone and an edit made on the GUI
// thread meanwhile is still sent.
bool mayBeSent(const MemAddress &address)
{
    return address.bankIndex == 0;
}

int expectedBlockSize(int block)
{
    return block == 0 ? Block0DataSize : Block1DataSize;
}

} // namespace

MessageDecoder::MessageDecoder(const ItemTable &parameterAddressTable, const ItemTable &bulkLayoutTable,
                               DeviceId deviceId, unsigned int portId, memAPI *api, FType fType)
    : MessageProcessor(portId, api, fType), m_sink(keyboardSinkOf(api)),
      m_parameterAddressTable(parameterAddressTable),
      m_bulkLayoutTable(bulkLayoutTable), m_deviceId(deviceId)
{
}

bool MessageDecoder::process(MPEVENT *event)
{
    // The head must be complete before the maker, model and kind bytes are read; each handler
    // checks the remaining length itself.
    if (!event || !m_sink || event->type != MPEVENT_SYSEX || !event->data || event->length < HeadLength)
        return false;
    const std::uint8_t *data = event->data;
    if (data[ManufacturerIndex] != ManufacturerId || data[ModelIdIndex] != m_deviceId.first
        || data[ModelIdIndex + 1] != m_deviceId.second)
        return false;
    switch (data[KindIndex] >> 4) {
    case BulkDumpKind:
        return handleBulk(*event);
    case ParameterChangeKind:
        return handleParameterChange(*event);
    default:
        return false;
    }
}

bool MessageDecoder::checksumOk(const MPEVENT &event)
{
    return event.data && bulkChecksumOk(event.data, event.length);
}

// The data count comes as two seven-bit halves, upper half first: 0x01 and 0x05 give 1 x 128 + 5 =
// 133, so such a message must be 133 bytes longer than BulkOverhead.
bool MessageDecoder::handleBulk(const MPEVENT &event)
{
    bool handled = false;
    const int length = event.length;
    const std::uint8_t *data = event.data;
    // The count must match the message's real length before anything is read.
    const bool framed = length >= BulkOverhead && data[length - 1] == EndOfExclusive
                        && (data[BulkCountIndex] << 7 | data[BulkCountIndex + 1]) == length - BulkOverhead;

    if (framed && m_sink->isBulkReceiveEnabled() && checksumOk(event)) {
        const int count = length - BulkOverhead;
        const quint8 a = data[BulkAddressIndex];
        const quint8 b = data[BulkAddressIndex + 1];
        const quint8 z = data[BulkAddressIndex + 2];
        // A header or footer carries no data and names its block in the middle address byte. The
        // test against BlockCount also keeps b a valid index for the sets and flags.
        const bool blockMark = count == 0 && b < BlockCount && z == 0;

        if (a == BlockHeaderAddress && blockMark) {
            qCDebug(qzDevice, "HeaderReceive");
            m_dumpOpen = true;
            // Only this block's set is cleared, so the header of block 1 leaves the templates
            // already received for block 0 counted.
            m_blocksApplied[b].reset();
            handled = true;
        } else if (a == BlockFooterAddress && blockMark) {
            qCDebug(qzDevice, "FooterReceive");
            handled = applyFooter(b);
        } else if ((a == TemplateBlockAddress || a == TemplateBlockAddress + 1) && b < MemAddress::TemplateCount) {
            const int block = a - TemplateBlockAddress;
            if (count == expectedBlockSize(block))
                handled = applyTemplateBlock(block, b, event);
        }
    }

    // Updated for every bulk message, even one turned away above: bank 2 counts as available only
    // while no dump is open and both sets are full.
    m_sink->setBankAvailable(!m_dumpOpen && dumpComplete() ? 1 : 0, DumpBank);
    return handled;
}

// The two footers may come in either order. The first only sets its flag; the second clears both,
// so the next dump needs two footers of its own before it can be reported.
bool MessageDecoder::applyFooter(int block)
{
    m_dumpOpen = false;
    m_footerSeen[block] = true;
    if (!(m_footerSeen[0] && m_footerSeen[1]))
        return true;
    m_footerSeen[0] = m_footerSeen[1] = false;
    // A dump with a block missing or damaged is not reported: bank 2 then
    // holds a mix of old and new templates that must not replace bank 0.
    if (dumpComplete())
        m_sink->bulkReceiveCompleted();
    return true;
}

bool MessageDecoder::dumpComplete() const
{
    return m_blocksApplied[0].all() && m_blocksApplied[1].all();
}

bool MessageDecoder::applyTemplateBlock(int block, int templ, const MPEVENT &event)
{
    qCDebug(qzDevice, "ContentReceive");
    // The template drops out of the set while it is being rewritten and returns after the last
    // item. A block sent twice therefore still counts once.
    m_blocksApplied[block].reset(templ);
    m_sink->beginBulkChange();
    if (block == 0) {
        for (int knob = 0; knob < MemAddress::KnobCount; ++knob) {
            // Relies on the item numbers from DisplayNameItem to RemoteNumberItem being one
            // unbroken run of knob items.
            for (int param = MemAddress::DisplayNameItem; param <= MemAddress::RemoteNumberItem; ++param)
                applyBulkItem(MemAddress(DumpBank, templ, knob, param), event);
        }
        applyBulkItem(MemAddress(DumpBank, templ, MemAddress::TemplateNameItem, -1), event);
        applyBulkItem(MemAddress(DumpBank, templ, MemAddress::ControlTypeItem, -1), event);
    } else {
        applyBulkItem(MemAddress(DumpBank, templ, MemAddress::VstiNameItem, -1), event);
    }
    m_sink->endBulkChange();
    m_blocksApplied[block].set(templ);
    return true;
}

bool MessageDecoder::applyBulkItem(const MemAddress &address, const MPEVENT &event)
{
    // A size of 0 means the item has no place in a block. Otherwise it may end right before the
    // checksum: in a message of 20 bytes, the last data byte is at index 17, the checksum at 18
    // and F7 at 19.
    const BulkPlace place = bulkLayout(m_bulkLayoutTable, address);
    const int start = BulkDataIndex + place.offset;
    // The checksum byte and F7 follow the data.
    if (place.size == 0 || start + place.size > event.length - 2)
        return false;
    const std::uint8_t *value = event.data + start;
    // The size alone picks the decoding, so a name field must not be one byte or
    // RemoteNumberLength bytes long.
    if (place.size == 1)
        return applyInt(address, value[0]);
    if (place.size == RemoteNumberLength)
        return applyInt(address, decodeRemoteNumber(value));
    return applyName(address, decodeName(value, place.size));
}

// For bank 0, an echo is looked for before the write. One that is found counts as handled, so the
// result is true although nothing is written.
bool MessageDecoder::applyInt(const MemAddress &address, int value)
{
    if (!mayBeSent(address)) {
        m_sink->setValue(address, value);
        return true;
    }
    KeyboardWrite fromKeyboard(m_sink);
    // The keyboard echoes a template number the editor sent; that echo is
    // not news and must not be written back.
    if (address.isCurrentTemplateNumber() && m_sink->takeTemplateNumberEcho(value))
        return true;
    m_sink->setValue(address, value);
    return true;
}

bool MessageDecoder::applyName(const MemAddress &address, const QString &text)
{
    if (!mayBeSent(address)) {
        m_sink->setStringValue(address, text);
        return true;
    }
    KeyboardWrite fromKeyboard(m_sink);
    m_sink->setStringValue(address, text);
    return true;
}

// There is one buffer for each kind of name, not for each item, so it holds whichever name was
// loaded last. loadNameBuffer() must run for the same address before applyNameCharacter().
QString *MessageDecoder::nameBuffer(const MemAddress &address)
{
    if (address.isTemplateName())
        return &m_nameBuffers[TemplateNameBuffer];
    if (address.isVstiName())
        return &m_nameBuffers[VstiNameBuffer];
    if (nameFieldLength(address) == DisplayNameLength)
        return &m_nameBuffers[DisplayNameBuffer];
    return nullptr;
}

void MessageDecoder::loadNameBuffer(const MemAddress &address)
{
    QString *buffer = nameBuffer(address);
    if (!buffer)
        return;
    *buffer = m_sink->stringValue(address);
    // Padding to the full field lets a character land beyond the end of the stored text: "Bass" in
    // a field of ten gets six spaces.
    const int length = nameFieldLength(address);
    if (buffer->size() < length)
        *buffer += QString(length - buffer->size(), QLatin1Char(' '));
}

bool MessageDecoder::applyNameCharacter(QChar character, int position, const MemAddress &address)
{
    QString *buffer = nameBuffer(address);
    if (!buffer)
        return false;
    if (position >= 0 && position < buffer->size())
        (*buffer)[position] = character;
    else if (position == buffer->size())
        buffer->append(character);
    // Takes the padding off again: an X put at position 6 of the padded "Bass" leaves "Bass  X",
    // and a field of nothing but spaces becomes an empty text.
    int end = int(buffer->size());
    while (end > 0 && buffer->at(end - 1) == QLatin1Char(' '))
        --end;
    buffer->truncate(end);
    return applyName(address, *buffer);
}

bool MessageDecoder::handleParameterChange(const MPEVENT &event)
{
    const int length = event.length;
    const std::uint8_t *data = event.data;
    // The shortest valid length is enough to read the address and one value byte. The exact length
    // can be tested only once the item is known.
    if (length < ParameterChangeLength || data[length - 1] != EndOfExclusive)
        return false;
    const DeviceAddress at{data[ParameterAddressIndex], data[ParameterAddressIndex + 1],
                           data[ParameterAddressIndex + 2]};
    const std::optional<MemAddress> item = itemAtDeviceAddress(m_parameterAddressTable, at);
    if (!item)
        return false;
    const std::uint8_t *value = data + ParameterValueIndex;

    if (item->isRemoteNumber()) {
        if (length != RemoteNumberChangeLength)
            return false;
        return applyInt(*item, decodeRemoteNumber(value));
    }
    if (length != ParameterChangeLength)
        return false;
    // A message brings a single character, and the low address byte tells its position. The rest
    // of the name is taken from the image first.
    if (item->isStringItem()) {
        loadNameBuffer(*item);
        return applyNameCharacter(decodeCharacter(value[0]), namePosition(*item, at.low), *item);
    }
    // The value is written before the notification, which also follows an echo that applyInt() did
    // not write.
    applyInt(*item, value[0]);
    if (item->isCurrentTemplateNumber())
        m_sink->currentTemplateNumberNotified();
    return true;
}
