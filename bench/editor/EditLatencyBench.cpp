// How quickly the shown main window passes the keyboard's traffic on, with
// the virtual MIDI driver and the simulated keyboard online:
//
// - a knob edit, from the edit to its message leaving on the output port
//   (the time the driver stamps on it): a CC-number step through the
//   template page's slider (CC mode) and a remote-number step as the
//   parameter tree writes it (remote mode), with the instrument's parameter
//   names 30, 60 and 120 characters long, back to back and each after the
//   editor sat 2 ms idle in its event loop; the mean as the time, the median
//   and ninetieth percentile as p50_us and p90_us. The window's own refresh after
//   the edit is not part of the time; it is reported as refresh_us, and
//   the time until the edit's call returned (the window's share, the
//   hand-off to the output thread included) as call_us.
// - a full dump carried into the window: decoded, copied into the current
//   bank as the synchronisation does, and the window refreshed and
//   repainted, as a fraction of the dump's time on the wire.
#include "bench/QuietDumpRequest.h"
#include "bench/editor/EditorBenchSetup.h"
#include "device/api/memAPI.h"
#include "editor/EditorMainWindow.h"
#include "editor/pages/EditorTemplate.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/keyboard/KeyboardSysEx.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"
#include "vsti/VSTiInfo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using Clock = platform::VirtualMidiDriver::Clock;

const QString Instrument = QStringLiteral("Bench Synth Deluxe");
constexpr int ParameterCount = 16;
// MIDI runs at 31,250 bits a second, ten bits a byte.
constexpr double WireSecondsPerByte = 10.0 / 31250.0;

// An instrument whose parameters all have names of the given length.
QString writePreset(int nameLength)
{
    const QString path = home().filePath(QStringLiteral("VSTiPreset%1.xml").arg(nameLength));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text = "<!DOCTYPE VSTiPreset>\n<vstilist><vsti name=\"" + Instrument.toUtf8()
                      + "\"><group name=\"Filter\">";
    for (int id = 1; id <= ParameterCount; ++id) {
        QByteArray name = "Parameter " + QByteArray::number(id) + " with a long name";
        while (name.size() < nameLength)
            name += " and more";
        name.truncate(nameLength);
        text += "<parameter id=\"" + QByteArray::number(id) + "\" name=\"" + name + "\"/>";
    }
    text += "</group></vsti></vstilist>\n";
    file.write(text);
    return path;
}

// Lets the editor sit idle in its event loop.
void idleFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs everything the event loop has waiting, repaints included; the time it took.
double drainEvents()
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / 1000.0;
}

// The edits' times to the port. The mean that the library reports follows
// the few edits the scheduler of a shared machine holds up; the median and
// the ninetieth percentile show what an edit usually takes.
struct EditTimes
{
    std::vector<double> toPort;  // microseconds
    double callMicroseconds = 0;

    void report(benchmark::State &state)
    {
        if (toPort.empty())
            return;
        std::sort(toPort.begin(), toPort.end());
        state.counters["p50_us"] = toPort[toPort.size() / 2];
        state.counters["p90_us"] = toPort[toPort.size() * 9 / 10];
        state.counters["call_us"] = benchmark::Counter(callMicroseconds, benchmark::Counter::kAvgIterations);
    }
};

// One timed edit: optionally 2 ms idle first, then the edit, timed to the
// first message the driver stamped on the device; false (and the benchmark
// skipped) when nothing reached the port.
bool timeEditToPort(benchmark::State &state, platform::VirtualMidiDriver &driver, const std::string &device,
                    bool afterIdle, const std::function<void()> &edit, EditTimes &times)
{
    driver.clearSent(device);
    if (afterIdle)
        idleFor(std::chrono::milliseconds(2));
    const Clock::time_point start = Clock::now();
    edit();
    const Clock::time_point returned = Clock::now();
    const Clock::time_point deadline = start + std::chrono::seconds(5);
    std::vector<platform::VirtualMidiDriver::SentMessage> sent;
    while ((sent = driver.sent(device)).empty() && Clock::now() < deadline)
        std::this_thread::yield();
    if (sent.empty()) {
        state.SkipWithError("the edit did not reach the port");
        return false;
    }
    const double toPort = std::chrono::duration<double>(sent.front().time - start).count();
    state.SetIterationTime(toPort);
    times.toPort.push_back(toPort * 1e6);
    times.callMicroseconds += std::chrono::duration<double, std::micro>(returned - start).count();
    return true;
}

// The main window shown and online with the simulated keyboard.
class OnlineWindow
{
public:
    OnlineWindow() : driver(freshDriver()), keyboard(driver), window(&api, benchServices())
    {
        window.show();
        // Active sensing, as the keyboard sends it, keeps the window online.
        keyboard.startWatchTraffic(std::chrono::milliseconds(250));
        online = runUntilSynchronised(window, api);
        drainEvents();
    }
    ~OnlineWindow() { keyboard.stopWatchTraffic(); }

    static platform::VirtualMidiDriver &freshDriver()
    {
        platform::VirtualMidiDriver &driver = platform::VirtualMidiDriver::install();
        driver.reset();
        return driver;
    }

    std::string outputDevice() const { return keyboard.deviceName(3); }

    platform::VirtualMidiDriver &driver;
    SimulatedKeyboard keyboard;
    memAPI api;
    EditorMainWindow window;
    bool online = false;
};

enum class Edit { CCStep, RemoteStep };

// state.range(0): parameter name length; range(1): 1 after 2 ms idle, 0 back
// to back; for a CC step, range(2): the CC number it steps up from and back to
// (64 in the middle of the range, 0 at its end, where the spin button's lower
// arrow switches off and on with every step).
void knobEditToPort(benchmark::State &state, Edit edit)
{
    OnlineWindow online;
    if (!online.online) {
        state.SkipWithError("the keyboard did not come online");
        return;
    }
    memAPI &api = online.api;
    EditorTemplate *page = online.window.templatePage();
    const int templ = page->currentTemplate();
    online.window.context().vstiInfo()->readPreset(writePreset(int(state.range(0))));
    online.window.applySetup(QString());  // a host that offers remote control
    api.setStringValue(MemAddress(0, templ, MemAddress::VstiNameItem, -1), VSTiInfo::deviceVSTiName(Instrument));
    for (int k = 0; k < EditorTemplate::KnobCount; ++k)
        api.setValue(MemAddress(0, templ, k, MemAddress::RemoteNumberItem), 1 + k);
    api.setValue(MemAddress(0, templ, MemAddress::ControlTypeItem, -1), edit == Edit::CCStep ? 1 : 0);
    const int ccNumber = edit == Edit::CCStep ? int(state.range(2)) : 64;
    api.setValue(MemAddress(0, templ, 0, MemAddress::CcNumberItem), ccNumber);
    drainEvents();
    if (edit == Edit::RemoteStep && page->lcdText(7)->text().isEmpty()) {
        state.SkipWithError("the instrument's parameters were not found");
        return;
    }

    const bool afterIdle = state.range(1) != 0;
    const std::string device = online.outputDevice();
    const MemAddress remoteNumber(0, templ, 0, MemAddress::RemoteNumberItem);
    bool up = true;
    EditTimes times;
    double refreshMicroseconds = 0;
    for (auto _ : state) {
        const auto step = [&] {
            if (edit == Edit::CCStep) {
                page->txtCCNumber->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd
                                                    : QAbstractSlider::SliderSingleStepSub);
            } else {
                api.setValue(remoteNumber, up ? ParameterCount : 1);
            }
        };
        if (!timeEditToPort(state, online.driver, device, afterIdle, step, times))
            return;
        up = !up;
        refreshMicroseconds += drainEvents();
    }
    times.report(state);
    state.counters["refresh_us"] = benchmark::Counter(refreshMicroseconds, benchmark::Counter::kAvgIterations);
}

void BM_CCStepToPort(benchmark::State &state)
{
    knobEditToPort(state, Edit::CCStep);
}
// A timed step takes tens of microseconds and sits between a refresh and an
// idle wait many times as long: 0.05 s of timed steps is some thousands of
// them, and keeps the program's run to minutes rather than most of an hour.
constexpr double TimedSeconds = 0.05;

BENCHMARK(BM_CCStepToPort)->ArgNames({"name", "idle", "from"})->ArgsProduct({{30, 60, 120}, {0, 1}, {64, 0}})
    ->UseManualTime()->MinTime(TimedSeconds)->Unit(benchmark::kMicrosecond);

void BM_RemoteStepToPort(benchmark::State &state)
{
    knobEditToPort(state, Edit::RemoteStep);
}
BENCHMARK(BM_RemoteStepToPort)->ArgNames({"name", "idle"})->ArgsProduct({{30, 60, 120}, {0, 1}})
    ->UseManualTime()->MinTime(TimedSeconds)->Unit(benchmark::kMicrosecond);

// The anchor: the same step written straight into a memAPI that has the
// keyboard's ports open and no window (no observers), so the difference to
// the runs above is what the window adds.
void BM_BareMemApiStepToPort(benchmark::State &state)
{
    platform::VirtualMidiDriver &driver = OnlineWindow::freshDriver();
    SimulatedKeyboard keyboard(driver);
    memAPI api;
    if (!api.reopenPorts(keyboard.watchInputPort(), keyboard.dataInputPort(), keyboard.outputPort())) {
        state.SkipWithError("the simulated keyboard's ports did not open");
        return;
    }
    api.setOnline(1);
    keyboard.startWatchTraffic(std::chrono::milliseconds(250));
    const bool afterIdle = state.range(0) != 0;
    const std::string device = keyboard.deviceName(3);
    const MemAddress ccNumber(0, 0, 0, MemAddress::CcNumberItem);
    bool up = true;
    EditTimes times;
    for (auto _ : state) {
        if (!timeEditToPort(state, driver, device, afterIdle, [&] { api.setValue(ccNumber, up ? 11 : 10); },
                            times))
            return;
        up = !up;
    }
    times.report(state);
    keyboard.stopWatchTraffic();
    api.closePorts();
}
BENCHMARK(BM_BareMemApiStepToPort)->ArgNames({"idle"})->Arg(0)->Arg(1)->UseManualTime()
    ->MinTime(TimedSeconds)->Unit(benchmark::kMicrosecond);

// New values for every knob of every template, different in each round.
void changeContent(SimulatedKeyboard &keyboard, int round)
{
    for (int t = 0; t < SimulatedKeyboard::kTemplateCount; ++t) {
        keyboard.setTemplateName(t, "T" + std::to_string((round * 31 + t) % 100000));
        keyboard.setControlType(t, 0);
        for (int k = 0; k < SimulatedKeyboard::kKnobCount; ++k) {
            const int n = round + t * SimulatedKeyboard::kKnobCount + k;
            keyboard.setCcNumber(t, k, n % 128);
            keyboard.setRemoteNumber(t, k, std::uint32_t(1 + n % ParameterCount));
            keyboard.setDisplayName(t, k, "K" + std::to_string(n % 100000));
        }
    }
}

std::size_t dumpBytes(const SimulatedKeyboard &keyboard)
{
    std::size_t bytes = 0;
    for (int block = 0; block < 2; ++block) {
        bytes += KeyboardSysEx::blockHeader(block).size() + KeyboardSysEx::blockFooter(block).size();
        for (int t = 0; t < SimulatedKeyboard::kTemplateCount; ++t)
            bytes += KeyboardSysEx::bulkMessage(std::uint8_t(0x10 + block), std::uint8_t(t), 0x00,
                                                keyboard.blockData(block, t)).size();
    }
    return bytes;
}

// From the dump's first byte to the window repainted with its content: the
// input thread decodes into bank 2, the window copies it into bank 0 and
// refreshes. The template page is shown in remote mode, with an instrument
// of 60-character parameter names, so every knob display is elided anew.
void BM_DumpIntoShownWindow(benchmark::State &state)
{
    OnlineWindow online;
    if (!online.online) {
        state.SkipWithError("the keyboard did not come online");
        return;
    }
    memAPI &api = online.api;
    SimulatedKeyboard &keyboard = online.keyboard;
    online.window.context().vstiInfo()->readPreset(writePreset(60));
    online.window.applySetup(QString());
    for (int t = 0; t < SimulatedKeyboard::kTemplateCount; ++t)
        keyboard.setVstiName(t, VSTiInfo::deviceVSTiName(Instrument).toStdString());
    std::atomic<int> completions{0};
    QObject::connect(&api, &memAPI::completeBulkReceive, &api, [&] { ++completions; }, Qt::DirectConnection);
    drainEvents();

    int round = 0;
    double wireSeconds = 0;
    double carriedSeconds = 0;
    double decodeMilliseconds = 0;
    double copyMilliseconds = 0;
    double refreshMilliseconds = 0;
    for (auto _ : state) {
        changeContent(keyboard, ++round);
        requestDumpQuietly(keyboard, api);
        const int before = completions.load();
        drainEvents();

        const Clock::time_point start = Clock::now();
        keyboard.sendDump(0);
        keyboard.sendDump(1);
        const Clock::time_point deadline = start + std::chrono::seconds(10);
        while (completions.load() == before && Clock::now() < deadline)
            std::this_thread::yield();
        if (completions.load() == before) {
            state.SkipWithError("no completeBulkReceive within 10 s");
            return;
        }
        const Clock::time_point decoded = Clock::now();
        api.copyBank(2, 0);
        const Clock::time_point copied = Clock::now();
        drainEvents();
        const Clock::time_point end = Clock::now();
        decodeMilliseconds += std::chrono::duration<double, std::milli>(decoded - start).count();
        copyMilliseconds += std::chrono::duration<double, std::milli>(copied - decoded).count();
        refreshMilliseconds += std::chrono::duration<double, std::milli>(end - copied).count();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        carriedSeconds += seconds;
        wireSeconds += double(dumpBytes(keyboard)) * WireSecondsPerByte;
    }
    if (online.window.templatePage()->lcdText(0)->text().isEmpty())
        state.SkipWithError("the dump's remote numbers did not reach the knob displays");
    state.counters["decode_ms"] = benchmark::Counter(decodeMilliseconds, benchmark::Counter::kAvgIterations);
    state.counters["copy_ms"] = benchmark::Counter(copyMilliseconds, benchmark::Counter::kAvgIterations);
    state.counters["refresh_ms"] = benchmark::Counter(refreshMilliseconds, benchmark::Counter::kAvgIterations);
    state.counters["wire_s"] = benchmark::Counter(wireSeconds, benchmark::Counter::kAvgIterations);
    state.counters["of_wire_pct"] = wireSeconds > 0 ? 100.0 * carriedSeconds / wireSeconds : 0.0;
}
BENCHMARK(BM_DumpIntoShownWindow)->UseManualTime()->MinTime(TimedSeconds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QZ_MIDI_DRIVER", "virtual");
    return runEditorBenchmarks(argc, argv);
}
