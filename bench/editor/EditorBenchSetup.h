#pragma once

// What every editor benchmark program shares: a settings store and data
// folder of its own in a temporary folder, the offscreen platform, message
// boxes that answer by themselves, and an event loop turned by hand.
#include "bench/BenchMain.h"
#include "device/api/memAPI.h"
#include "editor/overlays/AutoSync.h"
#include "editor/EditorMainWindow.h"
#include "editor/files/BankFacts.h"
#include "editor/overlays/OverlayHost.h"
#include "tests/support/EventLoopWait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

// The program's home: data/ is its data folder, settings/ its settings store.
inline QTemporaryDir &home()
{
    static QTemporaryDir folder;
    return folder;
}

// Runs the event loop until the condition holds; false after the time-out.
// The short pause keeps the measured times close to the real ones.
inline bool runUntil(const std::function<bool()> &condition)
{
    return waitFor(condition, 20000, std::chrono::microseconds(50));
}

// Until the keyboard is online and no synchronisation runs any more.
inline bool runUntilSynchronised(EditorMainWindow &window, memAPI &api)
{
    return runUntil([&] { return !window.overlays().find<AutoSync>(OverlayKind::AutoSync) && api.isOnline(); });
}

// As many user banks as the editor holds.
constexpr int MostUserBanks = BankFacts::MaxBanks - BankFacts::FirstUserBank;

// A bank with its names, CC numbers and remote numbers set, as a user's bank
// file holds them.
inline void fillUserBank(memAPI &api, int bank, int seed)
{
    api.setStringValue(MemAddress(bank, MemAddress::BankNameItem, -1, -1), QStringLiteral("Bank %1").arg(seed));
    for (int t = 0; t < 30; ++t) {
        api.setStringValue(MemAddress(bank, t, 8, -1), QStringLiteral("Template %1").arg(t));
        api.setStringValue(MemAddress(bank, t, 10, -1), QStringLiteral("Instrument %1").arg(t));
        for (int k = 0; k < 8; ++k) {
            api.setStringValue(MemAddress(bank, t, k, 0), QStringLiteral("K%1").arg(k));
            api.setValue(MemAddress(bank, t, k, 1), (seed + t * 8 + k) % 128);
            api.setValue(MemAddress(bank, t, k, 3), seed * 1000 + t * 10 + k);
        }
    }
}

// Before the application object: the platform and the data folder.
inline void prepareBenchEnvironment()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", home().filePath(QStringLiteral("data")).toUtf8());
}

// After the application object: the settings store.
inline void configureBenchApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QCoreApplication::setApplicationName(QStringLiteral("QZ Editor"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home().filePath(QStringLiteral("settings")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home().filePath(QStringLiteral("settings")));
}

// What a benchmark's window is opened with: message boxes that never wait
// for a click.
inline EditorServices benchServices()
{
    EditorServices services;
    services.messageBox = [](QMessageBox::Icon, const QString &, const QString &, QMessageBox::StandardButtons,
                             QMessageBox::StandardButton) { return QMessageBox::Ok; };
    return services;
}

// The main() of an editor benchmark program; started runs once the
// application object stands.
inline int runEditorBenchmarks(int argc, char **argv, const std::function<void()> &started = {})
{
    prepareBenchEnvironment();
    QApplication app(argc, argv);
    configureBenchApplication();
    if (started)
        started();
    return runBenchmarks(argc, argv);
}
