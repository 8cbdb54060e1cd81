#pragma once

#include "extension/host/IDetector.h"
#include "extension/host/IPluginBase.h"

#include <atomic>
#include <cstdint>

// Lets the host set the keyboard up by itself: finds the keyboard's MIDI
// ports by name in the host's device setup and creates its remote device,
// unless one exists already. Done for good after the first success.
class QZ_Detect : public IPluginBase, public IDetector {
public:
    QZ_Detect() = default;

    tresult QZ_HOSTCALL queryInterface(const TUID iid, void** object) override;
    uint32_t QZ_HOSTCALL addRef() override;
    uint32_t QZ_HOSTCALL release() override;
    tresult QZ_HOSTCALL initialize(FUnknown* context) override;
    tresult QZ_HOSTCALL terminate() override;
    virtual ~QZ_Detect() = default;

    tresult QZ_HOSTCALL detect() override;
    tresult QZ_HOSTCALL getDetectorInfo(DetectorInfo* info) override;

    // The remote device's name, which is also its ports' base name.
    static constexpr const char* kDeviceName = "Tolvex QZ";
    static constexpr uint8_t kPortNumber = 2;

private:
    std::atomic<int32_t> m_referenceCount{1};
};
