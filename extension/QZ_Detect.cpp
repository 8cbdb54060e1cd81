#include "extension/QZ_Detect.h"

#include "extension/DeviceSetupManager.h"
#include "extension/ModuleClasses.h"
#include "extension/ModuleState.h"
#include "extension/base/AtomicAdd.h"

tresult QZ_HOSTCALL QZ_Detect::queryInterface(const TUID iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (FUnknown::iid.equals(iid) || IPluginBase::iid.equals(iid)) {
        addRef();
        *object = static_cast<IPluginBase*>(this);
        return kResultOk;
    }
    if (IDetector::iid.equals(iid)) {
        addRef();
        *object = static_cast<IDetector*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

uint32_t QZ_HOSTCALL QZ_Detect::addRef()
{
    return static_cast<uint32_t>(atomicAdd(m_referenceCount, 1));
}

uint32_t QZ_HOSTCALL QZ_Detect::release()
{
    const int32_t count = atomicAdd(m_referenceCount, -1);
    if (count == 0) {
        delete this;
        return 0;
    }
    return static_cast<uint32_t>(count);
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
    if (!manager.findPorts(patterns, true))
        return kResultFalse;
    tresult result = manager.hasRemoteDevice(kDeviceName) ? kResultOk
                                                         : manager.createRemoteDevices(remoteDeviceClassId().data());
    if (result == kResultOk)
        detectDone = true;
    return result;
}
