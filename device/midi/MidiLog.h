#pragma once

#include <QLoggingCategory>

// Debug output of the MIDI layer; the editor silences debug output.
Q_DECLARE_LOGGING_CATEGORY(qzMidi)
