// The library page: rebuilding the bank list with 124 user banks (the most
// there can be), and opening a bank while the keyboard is online, from OK
// to the last byte of the bank on the virtual port and the keyboard's
// confirmation. Offscreen, with the virtual MIDI driver and the simulated
// keyboard, in a settings store and data folder of their own.
#include "bench/editor/EditorBenchSetup.h"
#include "device/api/memAPI.h"
#include "editor/overlays/AutoSync.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/EditorMainWindow.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace {


int addUserBank(memAPI &api, EditorMainWindow &window, int seed)
{
    const int bank = api.newBank();
    api.setStringValue(MemAddress(bank, MemAddress::BankNameItem, -1, -1), QStringLiteral("Bank %1").arg(seed % 40));
    for (int t = 0; t < 30; ++t)
        api.setStringValue(MemAddress(bank, t, 8, -1), QStringLiteral("Template %1 %2").arg(seed).arg(t));
    api.saveBankFileUnique(bank, window.context().dataFolder().absolutePath(), QStringLiteral("UserBank"), QStringLiteral(".xml"));
    return bank;
}

// Each run starts from an empty data folder; the runs before left their banks there.
void clearDataFolder()
{
    QDir(home().filePath(QStringLiteral("data"))).removeRecursively();
}

void BM_UpdateBankList(benchmark::State &state)
{
    platform::VirtualMidiDriver::install().reset();
    clearDataFolder();
    memAPI api;
    EditorMainWindow window(&api, benchServices());
    for (int i = 0; i < MostUserBanks; ++i)
        addUserBank(api, window, i);
    EditorLibrary *page = window.libraryPage();
    for (auto _ : state)
        page->updateBankList();
    if (page->rowToBank().size() != BankFacts::MaxBanks)
        state.SkipWithError(QByteArray("not every bank was listed: " + QByteArray::number(page->rowToBank().size()) + " of " + QByteArray::number(api.bankCount())).constData());
}
BENCHMARK(BM_UpdateBankList)->Unit(benchmark::kMicrosecond);

void BM_OpenBankOnline(benchmark::State &state)
{
    platform::VirtualMidiDriver &driver = platform::VirtualMidiDriver::install();
    driver.reset();
    clearDataFolder();
    SimulatedKeyboard keyboard(driver);
    memAPI api;
    EditorMainWindow window(&api, benchServices());
    window.show();
    keyboard.pulseWatchPort();
    if (!runUntilSynchronised(window, api)) {
        state.SkipWithError("the keyboard did not come online");
        return;
    }
    const int bank = addUserBank(api, window, 1);
    window.viewLibrary();
    EditorLibrary *page = window.libraryPage();
    page->updateBankList();
    const int row = page->rowToBank().indexOf(bank);
    for (auto _ : state) {
        window.viewLibrary();
        page->listBank->setValue(row);
        page->btnOK->click();
        if (AutoSync *sync = window.overlays().find<AutoSync>(OverlayKind::AutoSync))
            sync->startIfIdle();
        if (!runUntilSynchronised(window, api)) {
            state.SkipWithError("the bank did not reach the keyboard");
            return;
        }
    }
}
BENCHMARK(BM_OpenBankOnline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QZ_MIDI_DRIVER", "virtual");
    return runEditorBenchmarks(argc, argv);
}
