#pragma once

#include "extension/base/TextCompare.h"

#include <cstdint>

// The extension's own system-exclusive commands between the keyboard and the
// service. Every message, in both directions, starts with the same five bytes
// and ends with 0xF7.
namespace CommandSet {

inline constexpr uint8_t kHeader[] = {0xF0, 0x43, 0x10, 0x7F, 0x09};
inline constexpr int kHeaderLength = 5;
inline constexpr int kCommandPosition = 5;
inline constexpr int kPayloadPosition = 6;
inline constexpr uint8_t kEnd = 0xF7;

inline constexpr int kKnobCount = 8;

// Keyboard to host.
inline constexpr uint8_t kAssignments = 1;
inline constexpr uint8_t kRequestKnobName = 4;
inline constexpr uint8_t kRequestKnobValue = 6;
inline constexpr uint8_t kRequestParameterNumber = 9;
inline constexpr uint8_t kRequestAllKnobNames = 10;
inline constexpr uint8_t kRequestAllKnobValues = 12;
inline constexpr uint8_t kKnobTurn = 0x20;

// Host to keyboard, with the whole length of each message.
inline constexpr uint8_t kTrackName = 0;
inline constexpr int kTrackNameLength = 19;
inline constexpr uint8_t kAllKnobNames = 2;
inline constexpr int kAllKnobNamesLength = 199;
inline constexpr uint8_t kKnobName = 3;
inline constexpr int kKnobNameLength = 32;
inline constexpr uint8_t kKnobValue = 5;
inline constexpr int kKnobValueLength = 16;
inline constexpr uint8_t kParameterNumber = 8;
inline constexpr int kParameterNumberLength = 16;
inline constexpr uint8_t kAllKnobValues = 11;
inline constexpr int kAllKnobValuesLength = 71;
// A reply the remote device passes on although the service never builds it.
inline constexpr uint8_t kPassedReply = 7;

// Widths of the text fields the keyboard displays.
inline constexpr int kTrackNameWidth = 12;
inline constexpr int kNameWidth = 24;
inline constexpr int kValueWidth = 8;
inline constexpr int kParameterDigits = 9;

// True when the message starts with the extension's header.
inline bool startsWithHeader(const uint8_t* message)
{
    return hasHeader(kHeader, message, kHeaderLength);
}

} // namespace CommandSet
