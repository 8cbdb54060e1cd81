#pragma once

#include <QByteArray>
#include <QStringList>

// Instrument plug-ins that are taken as instruments when the scanner gives no
// usable answer for them: by file name (without folder and extension, letter
// case counting), the names of the instruments each holds. Empty when the
// file is not known.
QStringList knownInstrumentNames(const QByteArray &pluginPath);
