// Encoding cost of what the editor sends to the keyboard.
#include "device/midi/MidiOutDispatcher.h"
#include "device/api/memAPI.h"
#include "device/api/MessageEncoder.h"
#include "device/protocol/ProtocolTables.h"

#include <benchmark/benchmark.h>

namespace {

// Takes every message and only counts its bytes.
class CountingSink : public MidiOutDispatcher
{
public:
    // Adds up the event's length without touching its data, and returns S_OK so the encoder sees
    // every send succeed.
    HRESULT midiOutDispatch(const MPEVENT &event, MPASYNC_MODE) override
    {
        bytes += event.length;
        return S_OK;
    }
    long long bytes = 0;
};

// Gives each knob its own remote number: template 3, knob 2 gets CC 5 and remote number 300002.
// The modulo keeps CC numbers within 0 to 127.
void fillBank(memAPI &api, int bank)
{
    for (int t = 0; t < MemAddress::TemplateCount; ++t) {
        api.setStringValue(MemAddress(bank, t, MemAddress::TemplateNameItem, -1), QString("Template %1").arg(t));
        api.setStringValue(MemAddress(bank, t, MemAddress::VstiNameItem, -1), QString("Synth %1").arg(t));
        for (int k = 0; k < MemAddress::KnobCount; ++k) {
            api.setStringValue(MemAddress(bank, t, k, MemAddress::DisplayNameItem), QString("Knob %1").arg(k));
            api.setValue(MemAddress(bank, t, k, MemAddress::CcNumberItem), (t + k) % 128);
            api.setValue(MemAddress(bank, t, k, MemAddress::RemoteNumberItem), t * 100000 + k);
        }
    }
}

void BM_EncodeFullBankDump(benchmark::State &state)
{
    ItemTable parameterAddresses;
    KeyboardProtocol::buildParameterAddressTable(parameterAddresses);
    memAPI api;
    // Filled once before the loop, so the timed part is encoding alone, with the same content each
    // time.
    fillBank(api, 1);
    CountingSink sink;
    MessageEncoder encoder(KeyboardProtocol::DeviceId(), parameterAddresses, &sink, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder.sendBank(api, 1));
    // The sink's total already spans all iterations, so it is not multiplied by their number as
    // the 64 messages per dump are.
    state.SetBytesProcessed(sink.bytes);
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_EncodeFullBankDump);

} // namespace
