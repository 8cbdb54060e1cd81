// The template page: one knob edit through its CC-number slider while the
// keyboard is online, up to the keyboard holding the new value, and a full
// refresh of the eight knob displays in remote mode for an instrument of
// 2,000 parameters. Offscreen, with the virtual MIDI driver and the
// simulated keyboard, in a settings store and data folder of their own.
#include "bench/editor/EditorBenchSetup.h"
#include "device/api/memAPI.h"
#include "editor/overlays/AutoSync.h"
#include "editor/EditorMainWindow.h"
#include "editor/pages/EditorTemplate.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"
#include "vsti/VSTiInfo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

constexpr int ParameterCount = 2000;
const QString Instrument = QStringLiteral("Bench Synth Deluxe");

void BM_KnobEditOnline(benchmark::State &state)
{
    platform::VirtualMidiDriver &driver = platform::VirtualMidiDriver::install();
    driver.reset();
    SimulatedKeyboard keyboard(driver);
    memAPI api;
    EditorMainWindow window(&api, benchServices());
    keyboard.pulseWatchPort();
    if (!runUntilSynchronised(window, api)) {
        state.SkipWithError("the keyboard did not come online");
        return;
    }
    EditorTemplate *page = window.templatePage();
    bool up = true;
    for (auto _ : state) {
        const int before = page->txtCCNumber->value();
        page->txtCCNumber->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd
                                            : QAbstractSlider::SliderSingleStepSub);
        const int expected = page->txtCCNumber->value();
        if (expected == before || !runUntil([&] { return keyboard.ccNumber(0, 0) == expected; })) {
            state.SkipWithError("the edit did not reach the keyboard");
            return;
        }
        up = !up;
    }
}
BENCHMARK(BM_KnobEditOnline)->Unit(benchmark::kMicrosecond);

// An instrument of 2,000 parameters in 20 groups of 100.
QString writePreset()
{
    const QString path = home().filePath(QStringLiteral("VSTiPreset.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text = "<!DOCTYPE VSTiPreset>\n<vstilist><vsti name=\"" + Instrument.toUtf8() + "\">";
    for (int g = 0; g < ParameterCount / 100; ++g) {
        text += "<group name=\"Section " + QByteArray::number(g) + "\">";
        for (int p = 0; p < 100; ++p) {
            const int id = g * 100 + p + 1;
            text += "<parameter id=\"" + QByteArray::number(id) + "\" name=\"Parameter with a long name "
                    + QByteArray::number(id) + "\"/>";
        }
        text += "</group>";
    }
    text += "</vsti></vstilist>\n";
    file.write(text);
    return path;
}

void BM_UpdateLCDDisplay(benchmark::State &state)
{
    platform::VirtualMidiDriver::install().reset();
    memAPI api;
    EditorMainWindow window(&api, benchServices());
    window.context().vstiInfo()->readPreset(writePreset());
    window.applySetup(QString());  // a host that offers remote control
    api.setStringValue(MemAddress(0, 0, MemAddress::VstiNameItem, -1), VSTiInfo::deviceVSTiName(Instrument));
    api.setValue(MemAddress(0, 0, MemAddress::ControlTypeItem, -1), 0);
    for (int k = 0; k < EditorTemplate::KnobCount; ++k)
        api.setValue(MemAddress(0, 0, k, MemAddress::RemoteNumberItem), 1 + k * 250);
    EditorTemplate *page = window.templatePage();
    for (auto _ : state)
        QMetaObject::invokeMethod(page, "updateLCDDisplay", Qt::DirectConnection);
    if (page->lcdText(7)->text().isEmpty())
        state.SkipWithError("the instrument's parameters were not found");
}
BENCHMARK(BM_UpdateLCDDisplay)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QZ_MIDI_DRIVER", "virtual");
    return runEditorBenchmarks(argc, argv);
}
