#pragma once

#include "extension/host/IRemoteDeviceHost.h"

#include <cstdint>

// What a remote device declares to the host: the keyboard's controls, the
// default command table and the banks' mappings.
namespace RemoteControls {

constexpr int32_t kControlCount = 24;
constexpr int32_t kKnobCount = 8;
constexpr int32_t kVeltraAControl = 14;
constexpr int32_t kVeltraBControl = 15;
constexpr int32_t kCommandCount = 11;

// The controls in the order the host numbers them.
extern const ControlRecord kControls[kControlCount];

// The default command table; the older variant has the ASSIGN1 command under
// category "MIDI", for hosts that lack "Quantize Category".
const CommandRow* defaultCommandTable(bool olderAssignCommand);

// A transport command of the mixer bank's default mode.
struct TransportMapping {
    const char* control;
    const char* command;
    uint32_t flags;
};
constexpr int32_t kTransportCount = 6;
extern const TransportMapping kTransport[kTransportCount];

// A user function: the control and the label of the function it fires.
struct FunctionMapping {
    const char* control;
    const char* label;
};
constexpr int32_t kFunctionCount = 10;
extern const FunctionMapping kDefaultFunctions[kFunctionCount];
constexpr int32_t kSimultaneousCount = 2;
extern const FunctionMapping kSimultaneousFunctions[kSimultaneousCount];

constexpr const char* kDefaultMode = "Default";
constexpr const char* kSimultaneousMode = "Simultaneous Press";

} // namespace RemoteControls
