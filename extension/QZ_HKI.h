#pragma once

#include "extension/CommonBase_HKI.h"

#include <string>

class SysExReply;

// The module's service for the QZ keyboard: the keyboard's system-exclusive
// command set on top of the device-independent service, the host check and
// the host command "QZ"/"Open Browser". It adds no data of its own.
class QZ_HKI : public CommonBase_HKI {
public:
    QZ_HKI() = default;

    void processMessage(const uint8_t* message) override;
    bool isHostSupported(FUnknown* context) override;
    void registerActions() override;
    void unregisterActions() override;

    void sendKnobNames() override;
    void sendKnobValues() override;
    void sendKnobName(int knob) override;
    void sendKnobValue(int knob) override;
    // Nothing goes out for an empty name.
    void sendTrackName(const std::string& name) override;
    void sendInstrumentNumber() override;

    // The value text shown when the parameter has none: its normalised value.
    std::u16string formatKnobValue(int knob) const;
    // Writes the knob's 8-byte value field; the position after it, or -1.
    int writeKnobValue(int knob, SysExReply& reply, int position) const;

protected:
    // Only the last release deletes the service.
    ~QZ_HKI() override = default;

private:
    // Hands one copy of the reply to every attached remote device.
    static void sendToAll(const SysExReply& reply);
};
