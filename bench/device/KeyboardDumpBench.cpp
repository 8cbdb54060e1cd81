// A full dump from the simulated keyboard's first byte to completeBulkReceive:
// virtual driver, input thread, stream parser, decoder and the memory image.
#include "device/api/memAPI.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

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

    for (auto _ : state) {
        state.PauseTiming();
        // The requests open bulk reception; the keyboard stays quiet until
        // the timed part.
        keyboard.clearReceived();
        keyboard.setSilent(true);
        api.requestBulkDump();
        keyboard.waitForReceived(2);
        keyboard.setSilent(false);
        const int before = completions.load();
        state.ResumeTiming();

        keyboard.sendDump(0);
        keyboard.sendDump(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (completions.load() == before) {
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("no completeBulkReceive within 10 s");
                break;
            }
            std::this_thread::yield();
        }
    }
    state.SetItemsProcessed(state.iterations() * 64);
    api.closePorts();
}
BENCHMARK(BM_ReceiveFullDump)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
