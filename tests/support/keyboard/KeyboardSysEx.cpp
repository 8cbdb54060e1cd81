#include "tests/support/keyboard/KeyboardSysEx.h"

namespace KeyboardSysEx {

namespace {
Bytes head(Kind kind)
{
    return {0xF0, kManufacturer, std::uint8_t(kind << 4), kModel[0], kModel[1]};
}
} // namespace

std::uint8_t checksum(const Bytes &covered)
{
    unsigned sum = 0;
    for (std::uint8_t b : covered)
        sum += b & 0x7F;
    return std::uint8_t((0u - sum) & 0x7F);
}

Bytes bulkMessage(std::uint8_t high, std::uint8_t middle, std::uint8_t low, const Bytes &data)
{
    const std::size_t count = data.size();
    Bytes covered = {std::uint8_t((count >> 7) & 0x7F), std::uint8_t(count & 0x7F), high, middle, low};
    covered.insert(covered.end(), data.begin(), data.end());
    Bytes message = head(BulkDump);
    message.insert(message.end(), covered.begin(), covered.end());
    message.push_back(checksum(covered));
    message.push_back(0xF7);
    return message;
}

Bytes blockHeader(int block) { return bulkMessage(0x0E, std::uint8_t(block), 0x00, {}); }
Bytes blockFooter(int block) { return bulkMessage(0x0F, std::uint8_t(block), 0x00, {}); }

Bytes parameterChange(std::uint8_t high, std::uint8_t middle, std::uint8_t low, const Bytes &values)
{
    Bytes message = head(ParameterChange);
    message.insert(message.end(), {high, middle, low});
    message.insert(message.end(), values.begin(), values.end());
    message.push_back(0xF7);
    return message;
}

Bytes dumpRequest(int block)
{
    Bytes message = head(DumpRequest);
    message.insert(message.end(), {0x0E, std::uint8_t(block), 0x00, 0xF7});
    return message;
}

Bytes parameterRequest(std::uint8_t high, std::uint8_t middle, std::uint8_t low)
{
    Bytes message = head(ParameterRequest);
    message.insert(message.end(), {high, middle, low, 0xF7});
    return message;
}

Bytes remoteNumberBytes(std::uint32_t value)
{
    return {std::uint8_t((value >> 21) & 0x7F), std::uint8_t((value >> 14) & 0x7F),
            std::uint8_t((value >> 7) & 0x7F), std::uint8_t(value & 0x7F)};
}

std::uint32_t remoteNumberValue(const std::uint8_t *bytes)
{
    return (std::uint32_t(bytes[0] & 0x7F) << 21) | (std::uint32_t(bytes[1] & 0x7F) << 14)
           | (std::uint32_t(bytes[2] & 0x7F) << 7) | std::uint32_t(bytes[3] & 0x7F);
}

bool bulkChecksumOk(const Bytes &message)
{
    // F0 43 0n 7F 09 | CH CL AH AM AL data.. CS | F7
    if (message.size() < 12)
        return false;
    unsigned sum = 0;
    for (std::size_t i = 5; i + 1 < message.size(); ++i)
        sum += message[i] & 0x7F;
    return (sum & 0x7F) == 0;
}

} // namespace KeyboardSysEx
