/*
 * Supplies the class identifiers and instance makers of the module's service, remote device and
 * detector.
 */
#include "extension/ModuleClasses.h"

#include "extension/QZ_Detect.h"
#include "extension/QZ_HKI.h"
#include "extension/QZ_HWRemote.h"

#include <new>

const FUID& serviceClassId()
{
    // Built on the first call and kept until the module ends, so the returned reference stays
    // valid.
    static const FUID id({0x8C, 0x89, 0xCA, 0xDA, 0x71, 0x55, 0xA0, 0x4A,
                          0x9F, 0x78, 0xB7, 0x33, 0xBD, 0x0E, 0x70, 0xE5});
    return id;
}

const FUID& remoteDeviceClassId()
{
    static const FUID id({0xE6, 0x3F, 0xFE, 0x69, 0x38, 0xE6, 0x7C, 0x45,
                          0x85, 0xBF, 0xA2, 0x37, 0xF8, 0xE4, 0xB7, 0x12});
    return id;
}

const FUID& detectorClassId()
{
    static const FUID id({0xE6, 0x95, 0x1C, 0x6B, 0x5E, 0xD1, 0x97, 0x44,
                          0x94, 0xF9, 0xDB, 0x10, 0xE1, 0x90, 0x3C, 0xFF});
    return id;
}

FUnknown* createServiceInstance(void*)
{
    // A failed allocation gives null instead of an exception, and the cast keeps it null.
    return static_cast<IPluginBase*>(new (std::nothrow) QZ_HKI);
}

FUnknown* createRemoteDeviceInstance(void*)
{
    return static_cast<IHWRemote*>(new (std::nothrow) QZ_HWRemote);
}

FUnknown* createDetectorInstance(void*)
{
    return static_cast<IPluginBase*>(new (std::nothrow) QZ_Detect);
}
