/*
 * Lists the system's MIDI devices and gives each an identifier that is remembered in the settings.
 * create() makes an accessor and refreshes it; for each side, refreshSide() reads the stored names
 * and identifiers, matches them by name to the devices now present, makes new identifiers for the
 * rest and writes the lists back. The base class then answers lookups from the filled tables.
 */
#include "device/midi/TWinMIDIPortAccessor.h"

#include "device/midi/MidiLog.h"
#include "platform/midi/MidiApi.h"

#include "platform/SettingsFile.h"

#include <QCoreApplication>

namespace {

const char *const kGroup = "preferences/SystemPorts/";

struct SideKeys
{
    const char *names;
    const char *ids;
    const char *suffix;
};

const SideKeys kKeys[2] = {
    {"Input/portNames", "Input/portIds", "<[Inp]>"},
    {"Output/portNames", "Output/portIds", "<[Out]>"},
};

} // namespace

TWinMIDIPortAccessor *TWinMIDIPortAccessor::create()
{
    auto *accessor = new TWinMIDIPortAccessor;
    accessor->refresh();
    return accessor;
}

unsigned int TWinMIDIPortAccessor::deviceCount(int side) const
{
    const unsigned int count = side == kInputSide ? midiInGetNumDevs() : midiOutGetNumDevs();
    qCDebug(qzMidi, "number of %s devices:%u\n", side == kInputSide ? "Input" : "Output", count);
    return count;
}

QString TWinMIDIPortAccessor::deviceName(int side, unsigned int index) const
{
    if (side == kInputSide) {
        MIDIINCAPSW caps;
        if (midiInGetDevCapsW(index, &caps, sizeof caps) != MMSYSERR_NOERROR)
            return QString();
        return QString::fromWCharArray(caps.szPname);
    }
    MIDIOUTCAPSW caps;
    if (midiOutGetDevCapsW(index, &caps, sizeof caps) != MMSYSERR_NOERROR)
        return QString();
    return QString::fromWCharArray(caps.szPname);
}

void TWinMIDIPortAccessor::refresh()
{
    // One settings object for both sides: each one's end would write the
    // file out again.
    platform::SettingsFile settings(QCoreApplication::organizationName(), QCoreApplication::applicationName(),
                                    QSettings::defaultFormat());
    refreshSide(settings, kInputSide);
    refreshSide(settings, kOutputSide);
}

void TWinMIDIPortAccessor::refreshSide(platform::SettingsFile &settings, int side)
{
    const SideKeys &keys = kKeys[side];
    const QString namesKey = QLatin1String(kGroup) + QLatin1String(keys.names);
    const QString idsKey = QLatin1String(kGroup) + QLatin1String(keys.ids);

    QStringList storedNames = settings.value(namesKey).toStringList();
    QStringList storedIds;
    if (settings.contains(namesKey))
        storedIds = settings.value(idsKey).toStringList();

    // Stored entries count only when both lists agree and are well formed.
    QStringList candidateNames;
    QList<QUuid> candidateIds;
    bool consistent = storedNames.size() == storedIds.size();
    for (int i = 0; consistent && i < storedIds.size(); ++i) {
        const QUuid id(storedIds.at(i));
        if (id.isNull())
            consistent = false;
        candidateIds.append(id);
    }
    for (int i = 0; consistent && i < storedNames.size(); ++i) {
        // Stored "2;Piano<[Inp]>" becomes the candidate "Piano": number and side mark are cut so
        // that only the device's name is compared.
        const QString &stored = storedNames.at(i);
        if (!stored.contains(QLatin1Char(';')))
            consistent = false;
        else  // all after the number: a device name may hold semicolons itself
            candidateNames.append(stored.section(QLatin1Char(';'), 1).remove(QLatin1String(keys.suffix)));
    }
    // One bad entry voids the stored lists of the whole side: its devices then get new identifiers
    // and the lists are rebuilt.
    if (!consistent || candidateNames.isEmpty()) {
        candidateNames.clear();
        candidateIds.clear();
        storedNames.clear();
        storedIds.clear();
    }

    const unsigned int count = deviceCount(side);
    for (unsigned int j = 0; j < count; ++j) {
        const QString name = deviceName(side, j);
        // A device whose name cannot be read is skipped but keeps its place in the count, so the
        // next one's number is still its index plus 1.
        if (name.isEmpty())
            continue;
        const QString text = QString::number(j + 1) + QLatin1Char(';') + name;
        QUuid id;
        // The number plays no part in the match: a device stored as 1;Piano and now found second
        // keeps its identifier and enters the table as 2;Piano.
        const int p = candidateNames.indexOf(name);
        if (p >= 0) {
            // Each stored identifier serves one present device, so two devices
            // of the same name keep their own identifiers from run to run.
            id = candidateIds.at(p);
            // Runs backwards so that removing an entry does not shift those still to be checked;
            // an identifier stored twice loses both entries.
            for (int k = candidateIds.size() - 1; k >= 0; --k) {
                if (candidateIds.at(k) == id) {
                    candidateIds.removeAt(k);
                    candidateNames.removeAt(k);
                }
            }
        } else {
            id = QUuid::createUuid();
            // Only new devices are added; entries of absent ones stay stored, so a device plugged
            // in again later can get its old identifier back.
            storedNames.append(text + QLatin1String(keys.suffix));
            storedIds.append(id.toString(QUuid::WithBraces));
        }
        m_tables[side].insert(id, text);
    }

    settings.setValue(namesKey, storedNames);
    settings.setValue(idsKey, storedIds);
}

QStringList TWinMIDIPortAccessor::inputPortNames() const
{
    // Comes in identifier order, not by port number, and each text still has its number in front.
    return m_tables[kInputSide].values();
}

QStringList TWinMIDIPortAccessor::outputPortNames() const
{
    return m_tables[kOutputSide].values();
}
