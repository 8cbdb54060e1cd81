// libFuzzer target: arbitrary bytes from the keyboard's data port go through
// the MIDI stream parser into the message decoder, which writes into a real
// memAPI. Input format: byte 0 sets the largest chunk the "driver" hands over
// (0 = 4096); the rest is the byte stream, cut into chunks after every F7 and
// whenever a chunk is full, as the input driver returns its buffers.
#include "device/midi/TMIDIReaderRefConInterface.h"
#include "device/midi/TMIDITransport.h"
#include "device/api/memAPI.h"
#include "device/api/MessageDecoder.h"
#include "device/protocol/ProtocolTables.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr unsigned int DataPort = 1;
const MemAddress FileNameOfCurrentBank(0, MemAddress::FileNameItem, -1, -1);
const QString KnownFileName = QStringLiteral("/fuzz/bank.qzb");

// A transport without a device: only its parser is used.
class ParserOnly : public TMIDITransport, public TMIDIReaderRefConInterface
{
public:
    explicit ParserOnly(MessageProcessor *processor) : m_processor(processor) { m_receiver = this; }

    bool openInput(unsigned int, TMIDIReaderRefConInterface *, FType) override { return false; }
    void closeInput() override {}
    bool openOutput(unsigned int) override { return false; }
    void closeOutput() override {}
    bool send(int, const std::uint8_t *, std::uint8_t) override { return false; }

    void handleEvent(MPEVENT &event) override
    {
        event.port = DataPort;
        event.inbound = 1;
        m_processor->process(&event);
    }

private:
    MessageProcessor *m_processor;
};

struct Harness
{
    Harness()
    {
        KeyboardProtocol::buildParameterAddressTable(parameterAddresses);
        KeyboardProtocol::buildBulkLayoutTable(bulkLayouts);
        api.setStringValue(FileNameOfCurrentBank, KnownFileName);
    }

    ItemTable parameterAddresses;
    ItemTable bulkLayouts;
    memAPI api;
};

void silent(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(silent);
    QStandardPaths::setTestModeEnabled(true);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Harness harness;
    if (size == 0)
        return 0;
    const std::size_t maxChunk = data[0] ? data[0] : 4096;

    MessageDecoder decoder(harness.parameterAddresses, harness.bulkLayouts, KeyboardProtocol::DeviceId(), DataPort,
                           &harness.api);
    ParserOnly parser(&decoder);
    std::size_t start = 1;
    while (start < size) {
        std::size_t end = start;
        while (end < size && end - start < maxChunk && data[end++] != 0xF7) {
        }
        parser.processInput(int(end - start), data + start);
        start = end;
    }

    // Keyboard data must never reach a bank's own items.
    if (harness.api.stringValue(FileNameOfCurrentBank) != KnownFileName)
        std::abort();
    return 0;
}
