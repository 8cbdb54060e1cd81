#pragma once

#include "device/midi/TUniMIDIPortAccessor.h"

#include <QStringList>

namespace platform {
class SettingsFile;
}

// Port accessor on the multimedia MIDI interface. Every port name gets a random
// identifier kept in the settings under "/preferences/SystemPorts/", so that a
// device is recognised by its name in later runs.
class TWinMIDIPortAccessor : public TUniMIDIPortAccessor
{
public:
    // A new accessor with its tables filled from the present devices.
    static TWinMIDIPortAccessor *create();

    virtual unsigned int deviceCount(int side) const;
    virtual QString deviceName(int side, unsigned int index) const;

    void refresh();
    QStringList inputPortNames() const;
    QStringList outputPortNames() const;

private:
    void refreshSide(platform::SettingsFile &settings, int side);
};
