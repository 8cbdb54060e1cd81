#pragma once

// The real main window on the real memory image, with the virtual MIDI driver
// and, where a test adds one, the simulated keyboard. Each test gets its own
// settings store, data folder and message-box recorder; tests reach the
// shared state through the window's context and the overlays (all the kinds
// included here) through its overlay host.
#include "device/api/memAPI.h"
#include "editor/overlays/About.h"
#include "editor/overlays/AnalyzeVSTi.h"
#include "editor/overlays/AutoSync.h"
#include "editor/overlays/CloseConfirm.h"
#include "editor/overlays/DeleteBank.h"
#include "editor/EditorMainWindow.h"
#include "editor/overlays/OverlayHost.h"
#include "editor/overlays/PortNotFound.h"
#include "editor/overlays/PortOpenError.h"
#include "editor/overlays/RenameCaution.h"
#include "editor/overlays/SaveAs.h"
#include "editor/overlays/Setup.h"
#include "platform/midi/VirtualMidiDriver.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/keyboard/SimulatedKeyboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

struct ShownMessage
{
    QMessageBox::Icon icon;
    QString text;
    QString title;
};

class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("Tolvex"));
        QCoreApplication::setApplicationName(QStringLiteral("QZ Editor"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath("settings"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath("settings"));
        driver = &platform::VirtualMidiDriver::install();
        driver->reset();
        services.messageBox = [this](QMessageBox::Icon icon, const QString &text, const QString &title,
                                     QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            messages.append({icon, text, title});
            return QMessageBox::Ok;
        };
        // A keyboard that stays silent fails a synchronisation in a moment.
        services.syncTimeouts = {400, 400};
    }

    void TearDown() override
    {
        window.reset();
        api.reset();
        keyboard.reset();
        driver->reset();
    }

    QString dataFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Tolvex/QZ Editor 64bit");
    }

    QSettings settings() const
    {
        return QSettings(QSettings::UserScope, QStringLiteral("Tolvex"), QStringLiteral("QZ Editor"));
    }

    void addKeyboard(const std::string &name = "Tolvex QZ")
    {
        keyboard = std::make_unique<SimulatedKeyboard>(*driver, name);
    }

    EditorMainWindow &open()
    {
        api = std::make_unique<memAPI>();
        window = std::make_unique<EditorMainWindow>(api.get(), services);
        window->show();
        return *window;
    }

    // The window's displays refresh once control returns to the event
    // loop after a change, as it does between a person's actions.
    static void returnToEventLoop() { QCoreApplication::sendPostedEvents(); }

    QString bankName(int bank) const
    {
        return api->stringValue(MemAddress(bank, MemAddress::BankNameItem, -1, -1));
    }

    QString templateName(int bank, int templ) const
    {
        return api->stringValue(MemAddress(bank, templ, MemAddress::TemplateNameItem, -1));
    }

    QTemporaryDir home;
    platform::VirtualMidiDriver *driver = nullptr;
    std::unique_ptr<SimulatedKeyboard> keyboard;
    std::unique_ptr<memAPI> api;
    // What the window is opened with; a test changes them before open().
    EditorServices services;
    std::unique_ptr<EditorMainWindow> window;
    QList<ShownMessage> messages;
};
