/*
 * Defines the device log category, with debug and info texts off by default.
 */
#include "device/api/DeviceLog.h"

Q_LOGGING_CATEGORY(qzDevice, "qz.device", QtWarningMsg)
