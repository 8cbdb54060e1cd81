#pragma once

#include "extension/base/FUID.h"

struct FUnknown;

// The module's three classes: their identifiers and the functions that make
// a new instance with one reference (null when it cannot be made).

const FUID& serviceClassId();
const FUID& remoteDeviceClassId();
const FUID& detectorClassId();

FUnknown* createServiceInstance(void* context);
FUnknown* createRemoteDeviceInstance(void* context);
FUnknown* createDetectorInstance(void* context);
