/*
 * Groups the port entries of both directions by device name, then keeps the devices that pass the
 * name and port tests. addEntries() runs once per direction on the same map, so a device's inputs
 * and outputs meet in one DevicePorts.
 */
#include "editor/sync/KeyboardPorts.h"

#include <QMap>
#include <QRegularExpression>

namespace {

// Port number -> identifier, for one direction of one device.
using PortNumbers = QMap<int, int>;

struct DevicePorts
{
    PortNumbers inputs;
    PortNumbers outputs;
};

// The maker's word starts with a capital and may continue in any case.
const QRegularExpression KeyboardName(
    QRegularExpression::anchoredPattern(QStringLiteral(".*T[Oo][Ll][Vv][Ee][Xx] QZ.*")));

void addEntries(const QStringList &entries, QMap<QString, DevicePorts> &devices, bool inputs)
{
    for (const QString &entry : entries) {
        const int semicolon = entry.indexOf(QLatin1Char(';'));
        if (semicolon <= 0)
            continue;
        bool ok = false;
        const int identifier = entry.left(semicolon).toInt(&ok);
        const QString name = entry.mid(semicolon + 1);
        if (!ok || name.isEmpty())
            continue;
        // The last dash splits, so a device name may itself contain dashes: "5;Synth-A-3" gives
        // identifier 5, device "Synth-A" and port 3. An entry with no dash, or with nothing before
        // it, is passed over.
        const int dash = name.lastIndexOf(QLatin1Char('-'));
        if (dash <= 0)
            continue;
        const int portNumber = name.mid(dash + 1).toInt(&ok);
        if (!ok)
            continue;
        // The index operator creates the device on its first entry; a repeated port number
        // replaces the earlier identifier.
        DevicePorts &device = devices[name.left(dash)];
        (inputs ? device.inputs : device.outputs).insert(portNumber, identifier);
    }
}

bool offersPortsOneToThree(const PortNumbers &ports)
{
    // QMap returns its keys in ascending order, so the order of the entries does not matter; a
    // missing or a fourth port fails the comparison.
    return ports.keys() == QList<int>{1, 2, 3};
}

} // namespace

QList<KeyboardPortRecord> findKeyboardPorts(const QStringList &inputPorts, const QStringList &outputPorts)
{
    QMap<QString, DevicePorts> devices;
    addEntries(inputPorts, devices, true);
    addEntries(outputPorts, devices, false);

    QList<KeyboardPortRecord> keyboards;
    for (auto device = devices.cbegin(); device != devices.cend(); ++device) {
        const DevicePorts &ports = device.value();
        if (!KeyboardName.match(device.key()).hasMatch() || !offersPortsOneToThree(ports.inputs)
            || !offersPortsOneToThree(ports.outputs))
            continue;
        keyboards.append({device.key(), ports.inputs.value(1), ports.inputs.value(3), ports.outputs.value(3)});
    }
    return keyboards;
}
