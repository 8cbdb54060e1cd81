// A full bulk dump (64 messages) from the driver's delivery through the input
// callback, ring buffer, push thread and stream parser to the port's processor.
#include "device/midi/MessageProcessor.h"
#include "device/midi/TAppMIDIIn.h"
#include "platform/midi/VirtualMidiDriver.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// The port's thread calls process while the benchmark thread sleeps in waitFor, so the mutex
// guards both totals and each arrival wakes the waiter to check the count again.
class CountingProcessor : public MessageProcessor
{
public:
    CountingProcessor() : MessageProcessor(1, nullptr, FTYPE_SYSEX_ONLY) {}
    bool process(MPEVENT *event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bytes += event->length;
        ++m_count;
        m_changed.notify_all();
        return true;
    }
    // The count is the running total since construction, not a number of further messages. The
    // predicate is tested before sleeping, so messages that arrived before the call are not
    // missed.
    void waitFor(long count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    long m_count = 0;
    long m_bytes = 0;
};

std::vector<std::vector<std::uint8_t>> bulkDump()
{
    // Header, 30 template blocks and footer for each of the two blocks.
    std::vector<std::vector<std::uint8_t>> dump;
    for (int block = 0; block < 2; ++block) {
        const int size = block == 0 ? 119 : 13;
        dump.push_back({0xF0, 0x43, 0x00, 0x7F, 0x09, 0x00, 0x00, 0x0E, std::uint8_t(block), 0x00, 0x00, 0xF7});
        for (int t = 0; t < 30; ++t) {
            std::vector<std::uint8_t> message = {0xF0, 0x43, 0x00, 0x7F, 0x09, 0x00, std::uint8_t(size),
                                                 std::uint8_t(0x10 + block), std::uint8_t(t), 0x00};
            // 0x41 keeps the filler below 0x80, so no data byte reads as a MIDI status byte. A
            // block 0 message is 10 + 119 + 2 = 131 bytes, a block 1 message 25.
            message.insert(message.end(), size, 0x41);
            message.push_back(0x00);
            message.push_back(0xF7);
            dump.push_back(message);
        }
        dump.push_back({0xF0, 0x43, 0x00, 0x7F, 0x09, 0x00, 0x00, 0x0F, std::uint8_t(block), 0x00, 0x00, 0xF7});
    }
    return dump;
}

void BM_BulkDumpThroughInputPort(benchmark::State &state)
{
    platform::VirtualMidiDriver &driver = platform::VirtualMidiDriver::install();
    driver.reset();
    driver.addInput("Bench-1");
    // Declared outside the inner scope so that it outlives the input, which holds a pointer to it.
    CountingProcessor processor;
    {
        TAppMIDIIn input(&processor);
        if (!input.open(1, FTYPE_SYSEX_ONLY)) {
            state.SkipWithError("input did not open");
            return;
        }
        const auto dump = bulkDump();
        long expected = 0;
        for (auto _ : state) {
            for (const auto &message : dump)
                driver.inject("Bench-1", message);
            // Grows by 64 per iteration (64, 128, 192), matching the processor's count, which is
            // never reset. Waiting inside the loop makes the time cover delivery and not just
            // injection.
            expected += long(dump.size());
            processor.waitFor(expected);
        }
        state.SetItemsProcessed(expected);
    }
    driver.reset();
}
// The benchmark thread sleeps while other threads work, so its CPU time would leave out much of
// the cost.
BENCHMARK(BM_BulkDumpThroughInputPort)->UseRealTime();

} // namespace
