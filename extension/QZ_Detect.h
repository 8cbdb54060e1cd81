#pragma once

#include "extension/base/RefCountedObject.h"
#include "extension/host/IDetector.h"
#include "extension/host/IPluginBase.h"

#include <cstdint>

// Lets the host set the keyboard up by itself: finds the keyboard's MIDI
// ports by name in the host's device setup and creates its remote device,
// unless one exists already. Done for good after the first success.
class QZ_Detect : public RefCountedObject<QZ_Detect, IPluginBase, IDetector> {
public:
    QZ_Detect() = default;

    tresult QZ_HOSTCALL initialize(FUnknown* context) override;
    tresult QZ_HOSTCALL terminate() override;
    virtual ~QZ_Detect() = default;

    tresult QZ_HOSTCALL detect() override;
    tresult QZ_HOSTCALL getDetectorInfo(DetectorInfo* info) override;

    // The remote device's name, which is also its ports' base name.
    static constexpr const char* kDeviceName = "Tolvex QZ";
    static constexpr uint8_t kPortNumber = 2;

private:
    friend class RefCountedObject<QZ_Detect, IPluginBase, IDetector>;
    void* interfaceFor(const TUID iid);
};
