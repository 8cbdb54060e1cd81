/*
 * Takes part in the host's detection only while hostApplication is set and detectDone is not:
 * initialize refuses otherwise. A successful detect sets detectDone, which turns later initialize
 * calls away.
 */
#include "extension/QZ_Detect.h"

#include "extension/DeviceSetupManager.h"
#include "extension/ModuleClasses.h"
#include "extension/ModuleState.h"

void* QZ_Detect::interfaceFor(const TUID iid)
{
    // FUnknown is answered with the IPluginBase pointer, so the object has one identity whichever
    // interface asks.
    if (FUnknown::iid.equals(iid) || IPluginBase::iid.equals(iid))
        return static_cast<IPluginBase*>(this);
    if (IDetector::iid.equals(iid))
        return static_cast<IDetector*>(this);
    return nullptr;
}

tresult QZ_HOSTCALL QZ_Detect::initialize(FUnknown*)
{
    return hostApplication.load() && !detectDone.load() ? kResultOk : kResultFalse;
}

tresult QZ_HOSTCALL QZ_Detect::terminate()
{
    return kResultOk;
}

tresult QZ_HOSTCALL QZ_Detect::getDetectorInfo(DetectorInfo* info)
{
    if (!info)
        return kInvalidArgument;
    info->category = "Remote Devices";
    info->detectionKind = "Plug and Play";
    return kResultOk;
}

tresult QZ_HOSTCALL QZ_Detect::detect()
{
    DeviceSetupManager manager(hostApplication.load());
    const std::vector<PortPattern> patterns = {{kDeviceName, kPortNumber}};
    // Ports come first: without a match no device is looked up or created, and detectDone stays
    // unset for another try.
    if (!manager.findPorts(patterns, true))
        return kResultFalse;
    tresult result = manager.hasRemoteDevice(kDeviceName) ? kResultOk
                                                         : manager.createRemoteDevices(remoteDeviceClassId().data());
    // A device that already exists counts as success too.
    if (result == kResultOk)
        detectDone = true;
    return result;
}
