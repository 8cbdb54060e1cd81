/*
 * Defines the category so that messages below warning level are off by default.
 */
#include "device/midi/MidiLog.h"

Q_LOGGING_CATEGORY(qzMidi, "qz.midi", QtWarningMsg)
