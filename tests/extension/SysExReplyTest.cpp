/*
 * Checks how reply fields are written at two levels: writeText fills a fixed-width field in a raw
 * buffer, and SysExReply applies the same field writing to a framed message whose bounds it knows.
 * Both return the position just after what they wrote, so the result can serve as the next write
 * position, or -1 on refusal. Marker bytes and whole-message comparisons show that nothing outside
 * a field changes.
 */
#include "extension/CommandSet.h"
#include "extension/SysExReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FieldCase {
    const char* label;
    std::string text;
    int width;
    std::string expected;
};

TEST(WriteText, FillsTheFieldAsTheKeyboardShowsIt)
{
    // From the first byte above 0x7F on, each remaining byte becomes a dash. The fourth text has 8
    // bytes, so two letters stay, six dashes follow and 4 zeros fill the width of 12.
    const FieldCase cases[] = {
        {"short name is zero padded", "Cutoff", 24, "Cutoff" + std::string(18, '\0')},
        {"long name is cut", std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"), 24, "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"value cut to eight", "123456789012", 8, "12345678"},
        {"non-ASCII masks the rest of the text", "Ca\xC3\xA9lyra", 12, "Ca------" + std::string(4, '\0')},
        {"non-ASCII first", "\xE2\x88\x9E", 8, "---" + std::string(5, '\0')},
        {"empty text", "", 8, std::string(8, '\0')},
    };
    for (const auto& c : cases) {
        // 0xAA is neither padding nor text here, so a changed neighbour at 6 or 7 + width reveals
        // a stray write.
        std::vector<uint8_t> buffer(40, 0xAA);
        EXPECT_EQ(writeText(c.text.c_str(), buffer.data(), 7, c.width), 7 + c.width) << c.label;
        EXPECT_EQ(std::string(buffer.begin() + 7, buffer.begin() + 7 + c.width), c.expected) << c.label;
        EXPECT_EQ(buffer[6], 0xAA) << c.label;
        EXPECT_EQ(buffer[7 + c.width], 0xAA) << c.label << ": wrote past the field";
    }
}

TEST(WriteText, RefusesNullBufferAndHeaderPositions)
{
    uint8_t buffer[32] = {};
    EXPECT_EQ(writeText("x", nullptr, 6, 8), -1);
    EXPECT_EQ(writeText("x", buffer, 5, 8), -1);
    EXPECT_EQ(writeText("x", buffer, -3, 8), -1);
    EXPECT_EQ(buffer[5], 0);
    // Null text is not an error, unlike a null buffer: the result is still 6 + 4.
    EXPECT_EQ(writeText(nullptr, buffer, 6, 4), 10);
}

TEST(SysExReply, FramesThePayloadAndRefusesWritesPastTheEnd)
{
    SysExReply reply(CommandSet::kKnobValue, CommandSet::kKnobValueLength);
    EXPECT_EQ(reply.writeByte(6, 3), 7);
    // Seven characters and one padding zero fill positions 7 to 14, so the returned 15 is the
    // index of the closing 0xF7.
    EXPECT_EQ(reply.writeText("(0.500)", 7, CommandSet::kValueWidth), 15);
    const std::vector<uint8_t> expected = {0xF0, 0x43, 0x10, 0x7F, 0x09, 0x05, 0x03, '(', '0', '.', '5',
                                           '0',  '0',  ')',  0x00, 0xF7};
    EXPECT_EQ(reply.bytes(), expected);

    // A field that would cover the final 0xF7 or the header is refused untouched.
    EXPECT_EQ(reply.writeText("overlong", 8, CommandSet::kValueWidth), -1);
    EXPECT_EQ(reply.writeByte(15, 0x00), -1);
    EXPECT_EQ(reply.writeByte(5, 0x00), -1);
    EXPECT_EQ(reply.bytes(), expected);
}

} // namespace
