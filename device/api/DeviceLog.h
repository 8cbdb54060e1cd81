#pragma once

#include <QLoggingCategory>

// Debug texts of memAPI and the keyboard decoder, off unless the category is
// switched on ("qz.device.debug=true" in QT_LOGGING_RULES): they come with
// every keyboard message, and a text that is formatted only to be dropped
// still costs its formatting.
Q_DECLARE_LOGGING_CATEGORY(qzDevice)
