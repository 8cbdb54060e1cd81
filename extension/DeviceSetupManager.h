#pragma once

#include "extension/base/FUnknownPtr.h"
#include "extension/host/DeviceSetup.h"

#include <cstdint>
#include <vector>

struct IHostContext;

// A MIDI port name the keyboard uses: the base name, a hyphen and the port's
// number, as in "Tolvex QZ-2".
struct PortPattern {
    const char* baseName;
    uint8_t portNumber;
};

// Walks the host's device setup during one detection: finds the input and
// output ports of the keyboard, pairs them by name and creates a remote
// device for each pair.
class DeviceSetupManager {
public:
    explicit DeviceSetupManager(IHostContext* hostApplication);
    virtual ~DeviceSetupManager() = default;

    // Collects the input/output pairs whose names match a pattern; true when
    // there is at least one.
    bool findPorts(const std::vector<PortPattern>& patterns, bool exact);
    // Whether the host has a remote device of that name already.
    bool hasRemoteDevice(const char* name);
    // Creates one remote device of the class per pair and assigns the pair's
    // ports to it: kResultOk when at least one pair was assigned, kResultFalse
    // when none, or the error that kept it from trying.
    tresult createRemoteDevices(const uint8_t* classId);

    // The name equals (exact) or contains "<base name>-<number>" of a
    // pattern, ignoring case.
    static bool matchesPattern(const char* portName, const std::vector<PortPattern>& patterns, bool exact);

    struct PortPair {
        IDeviceEntry* input;
        IDeviceEntry* output;
    };
    const std::vector<PortPair>& pairs() const { return m_pairs; }

private:
    IHostContext* m_hostApplication;
    // Kept for the manager's life: the entries of the pairs belong to it.
    FUnknownPtr<IDeviceList> m_deviceList;
    std::vector<PortPair> m_pairs;
};
