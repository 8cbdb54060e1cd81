#include "extension/ExtensionThread.h"
#include "extension/ISender.h"
#include "extension/SysExQueue.h"
#include "extension/base/String.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

class CountingSender : public ISender {
public:
    bool send(const uint8_t*) override
    {
        ++sent;
        return true;
    }
    std::atomic<int64_t> sent{0};
};

// Knob turns pushed by one host thread and handed on by the queue's worker:
// the time from the first push until the worker has sent them all.
void pushThroughWorker(benchmark::State& state)
{
    const int64_t messages = state.range(0);
    SysExQueue queue("bench-queue");
    CountingSender sender;
    ExtensionThread* worker = ExtensionThread::startSender(&sender, &queue);
    int64_t expected = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < messages; ++i)
            queue.push(new uint8_t[9]{0xF0, 0x43, 0x10, 0x7F, 0x09, 0x20, 0x03, 0x41, 0xF7});
        expected += messages;
        while (sender.sent < expected)
            std::this_thread::yield();
    }
    ExtensionThread::stop(worker);
    state.SetItemsProcessed(state.iterations() * messages);
}
BENCHMARK(pushThroughWorker)->Arg(1)->Arg(64)->Arg(1024)->UseRealTime();

// A host text read into the module's 8-bit form, as done for every name the
// service shows on the keyboard.
void narrowHostText(benchmark::State& state)
{
    for (auto _ : state) {
        String text(u"Grand Piano \u00E9 Layer 12");
        benchmark::DoNotOptimize(text.narrowText());
    }
}
BENCHMARK(narrowHostText);

} // namespace
