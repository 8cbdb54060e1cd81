// A full dump from the simulated keyboard's first byte to completeBulkReceive:
// virtual driver, input thread, stream parser, decoder and the memory image.
// Every dump carries new content, so each item is written and notified; the
// runs with observers registered (as every window's bound controls would
// be) show what a write pays for the observers it does not concern.
#include "bench/QuietDumpRequest.h"
#include "device/api/MemChangeObserver.h"
#include "device/api/memAPI.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Watches one item of the current bank, which a dump does not write.
class IdleObserver : public MemChangeObserver
{
public:
    IdleObserver(memAPI &api, const MemAddress &address) : m_address(address)
    {
        setMemApi(&api);
        api.addObserver(m_address, this);
    }
    ~IdleObserver() override { memApi()->removeObserver(this); }
    void memChanged() override {}

private:
    MemAddress m_address;
};

// New values for every knob of every template, different in each round.
void changeContent(SimulatedKeyboard &keyboard, int round)
{
    for (int t = 0; t < SimulatedKeyboard::kTemplateCount; ++t) {
        keyboard.setTemplateName(t, "T" + std::to_string((round * 31 + t) % 100000));
        for (int k = 0; k < SimulatedKeyboard::kKnobCount; ++k) {
            const int n = round + t * SimulatedKeyboard::kKnobCount + k;
            keyboard.setCcNumber(t, k, n % 128);
            keyboard.setRemoteNumber(t, k, std::uint32_t(n) * 7919u % 0x0FFFFFFFu);
            keyboard.setDisplayName(t, k, "K" + std::to_string(n % 100000));
        }
    }
}

void BM_ReceiveFullDump(benchmark::State &state)
{
    static int argc = 1;
    static char name[] = "keyboard_dump_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QTemporaryDir settingsFolder;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());

    platform::VirtualMidiDriver &driver = platform::VirtualMidiDriver::install();
    driver.reset();
    SimulatedKeyboard keyboard(driver);
    memAPI api;
    std::atomic<int> completions{0};
    QObject::connect(&api, &memAPI::completeBulkReceive, [&] { ++completions; });
    if (!api.reopenPorts(keyboard.watchInputPort(), keyboard.dataInputPort(), keyboard.outputPort())) {
        state.SkipWithError("the simulated keyboard's ports did not open");
        return;
    }

    std::vector<std::unique_ptr<IdleObserver>> observers;
    for (int i = 0; i < state.range(0); ++i) {
        const int templ = (i / 32) % MemAddress::TemplateCount;
        observers.push_back(std::make_unique<IdleObserver>(api, MemAddress(0, templ, (i / 4) % 8, i % 4)));
    }

    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeContent(keyboard, ++round);
        requestDumpQuietly(keyboard, api);
        const int before = completions.load();
        state.ResumeTiming();

        keyboard.sendDump(0);
        keyboard.sendDump(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool completed = true;
        while (completions.load() == before) {
            if (std::chrono::steady_clock::now() > deadline) {
                completed = false;
                break;
            }
            std::this_thread::yield();
        }
        if (!completed) {
            state.SkipWithError("no completeBulkReceive within 10 s");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 64);
    observers.clear();
    api.closePorts();
}
BENCHMARK(BM_ReceiveFullDump)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
