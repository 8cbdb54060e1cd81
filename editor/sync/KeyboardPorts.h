#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One keyboard the editor can talk to: the three of its MIDI ports it uses.
struct KeyboardPortRecord
{
    QString deviceName;
    int watchInput = 0;  // input port 1: any activity
    int dataInput = 0;   // input port 3: system-exclusive data
    int output = 0;      // output port 3

    bool operator==(const KeyboardPortRecord &other) const
    {
        return deviceName == other.deviceName && watchInput == other.watchInput
            && dataInput == other.dataInput && output == other.output;
    }
};

// The keyboards among the system's MIDI ports. Each entry of the lists reads
// "<identifier>;<device name>-<port number>"; entries of another form are
// passed over. A device counts as a keyboard when its name carries the
// maker's and the product's word and it offers exactly the ports 1, 2 and 3
// in both directions. Keyboards come in the order of their device names.
QList<KeyboardPortRecord> findKeyboardPorts(const QStringList &inputPorts, const QStringList &outputPorts);
