#pragma once

#include "platform/midi/VirtualMidiDriver.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each test starts with no MIDI ports on the virtual driver and a settings
// folder of its own, so the ports' stored identities never carry over from
// another test or touch the user's.
class VirtualPortsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        driver = &platform::VirtualMidiDriver::install();
        driver->reset();
    }
    void TearDown() override { driver->reset(); }

    QTemporaryDir settingsDir;
    platform::VirtualMidiDriver *driver = nullptr;
};
