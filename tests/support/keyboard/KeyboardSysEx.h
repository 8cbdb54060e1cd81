#pragma once

#include <cstdint>
#include <vector>

// The keyboard's side of its system-exclusive messages, written apart from the
// editor's encoder and decoder so that each checks the other.
namespace KeyboardSysEx {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kManufacturer = 0x43;
constexpr std::uint8_t kModel[2] = {0x7F, 0x09};

enum Kind : std::uint8_t { BulkDump = 0, ParameterChange = 1, DumpRequest = 2, ParameterRequest = 3 };

constexpr int kBlock0Size = 119;
constexpr int kBlock1Size = 13;

// Offsets inside a template's block-0 data.
constexpr int kTemplateNameOffset = 0x00;
constexpr int kTemplateNameSize = 13;
constexpr int kCcNumberOffset = 0x0D;
constexpr int kDisplayNameOffset = 0x15;
constexpr int kDisplayNameSize = 7;
constexpr int kRemoteNumberOffset = 0x4D;
constexpr int kDisplayFormatOffset = 0x6D;
constexpr int kControlTypeOffset = 0x75;
// Offsets inside block 1.
constexpr int kVstiNameOffset = 0x00;
constexpr int kVstiNameSize = 12;

// 7-bit checksum: the sum of the covered bytes plus it is a multiple of 128.
std::uint8_t checksum(const Bytes &covered);

// Whole messages, F0 through F7.
Bytes bulkMessage(std::uint8_t high, std::uint8_t middle, std::uint8_t low, const Bytes &data);
Bytes blockHeader(int block);
Bytes blockFooter(int block);
Bytes parameterChange(std::uint8_t high, std::uint8_t middle, std::uint8_t low, const Bytes &values);
Bytes dumpRequest(int block);
Bytes parameterRequest(std::uint8_t high, std::uint8_t middle, std::uint8_t low);

// A 28-bit number as four 7-bit bytes, most significant first, and back.
Bytes remoteNumberBytes(std::uint32_t value);
std::uint32_t remoteNumberValue(const std::uint8_t *bytes);

// Whether a bulk message (F0 .. F7) passes its checksum.
bool bulkChecksumOk(const Bytes &message);

} // namespace KeyboardSysEx
