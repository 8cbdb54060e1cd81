#pragma once

#include <cstdint>

// Result of the MIDI send path: 0 on success, E_FAIL otherwise.
typedef std::int32_t HRESULT;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// One MIDI event as the MIDI layer passes it around. Received system-exclusive
// data holds the message after its first status byte, through the closing F7;
// `data` is not owned and is valid only while the event is being handled.
struct MPEVENT
{
    std::uint32_t type = 0;         // one of the MPEVENT_* kinds below
    std::uint32_t port = 0;         // 1-based MIDI port number
    std::int32_t channel = 0;       // 0..15 for channel messages, else 0
    std::uint64_t sequence = 0;     // arrival order over all input ports
    std::int32_t inbound = 0;       // 1 for a received event
    std::int32_t length = 0;        // bytes at `data`
    std::uint8_t shortData[4] = {0, 0, 0, 0};
    const std::uint8_t *data = nullptr;
};

// Kinds of event; exactly one bit is set in MPEVENT::type.
constexpr std::uint32_t MPEVENT_SYSEX = 0x10000;              // message starting with F0
constexpr std::uint32_t MPEVENT_SYSEX_CONTINUATION = 0x20000; // message starting with F7
constexpr std::uint32_t MPEVENT_NRPN = 2;
constexpr std::uint32_t MPEVENT_RPN = 4;
constexpr std::uint32_t MPEVENT_BANK_PROGRAM = 8;             // bank select with program change
constexpr std::uint32_t MPEVENT_SYSTEM = 16;                  // status F8 or above
constexpr std::uint32_t MPEVENT_NOTE_OFF = 32;
constexpr std::uint32_t MPEVENT_NOTE_ON = 64;
constexpr std::uint32_t MPEVENT_POLY_PRESSURE = 128;
constexpr std::uint32_t MPEVENT_CONTROL_CHANGE = 256;
constexpr std::uint32_t MPEVENT_PROGRAM_CHANGE = 512;
constexpr std::uint32_t MPEVENT_CHANNEL_PRESSURE = 1024;
constexpr std::uint32_t MPEVENT_PITCH_BEND = 2048;

// The send-mode word of an outgoing event; nothing is sent unless bit 0 is set.
typedef std::uint32_t MPASYNC_MODE;
constexpr MPASYNC_MODE MPASYNC_SEND_NOW = 1;

// Filter bits of an input port, given when the port opens.
typedef int FType;
constexpr FType FTYPE_DROP_SYSEX = 0x1;  // system-exclusive data is dropped
constexpr FType FTYPE_DROP_SHORT = 0x6;  // either bit drops short messages
constexpr FType FTYPE_ALL = 0;           // everything is passed on
constexpr FType FTYPE_SYSEX_ONLY = FTYPE_DROP_SHORT;
