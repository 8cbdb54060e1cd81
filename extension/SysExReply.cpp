/*
 * Builds a reply in a byte vector whose size is fixed at construction, with the end marker as its
 * last byte. The member writers check the bounds and return the next position for the following
 * call; the free writeText fills the field but does not know the buffer's size, so its caller
 * must.
 */
#include "extension/SysExReply.h"

#include "extension/CommandSet.h"

#include <cstring>

int writeText(const char* text, uint8_t* buffer, int position, int width)
{
    if (!buffer || position < CommandSet::kPayloadPosition || width < 0)
        return -1;
    const size_t textLength = text ? std::strlen(text) : 0;
    bool masked = false;
    for (int i = 0; i < width; ++i) {
        uint8_t out = 0;
        if (static_cast<size_t>(i) < textLength) {
            const auto byte = static_cast<uint8_t>(text[i]);
            // Stays set for the rest of the text: with width 5, "A", 0xE9, "B" becomes "A--" and
            // two zeros.
            if (byte & 0x80)
                masked = true;
            out = masked ? '-' : byte;
        }
        buffer[position + i] = out;
    }
    return position + width;
}

// A length that leaves no room behind the payload position is raised to one byte more than that
// position, just enough for the end marker.
SysExReply::SysExReply(uint8_t command, int length)
    : m_bytes(static_cast<size_t>(length > CommandSet::kPayloadPosition ? length : CommandSet::kPayloadPosition + 1), 0)
{
    std::memcpy(m_bytes.data(), CommandSet::kHeader, CommandSet::kHeaderLength);
    m_bytes[CommandSet::kCommandPosition] = command;
    m_bytes.back() = CommandSet::kEnd;
}

bool SysExReply::fits(int position, int width) const
{
    return position >= CommandSet::kPayloadPosition && width >= 0 && position + width <= length() - 1;
}

int SysExReply::writeByte(int position, uint8_t value)
{
    if (!fits(position, 1))
        return -1;
    m_bytes[static_cast<size_t>(position)] = value;
    return position + 1;
}

int SysExReply::writeText(const std::string& text, int position, int width)
{
    if (!fits(position, width))
        return -1;
    // The field ends at the text's first zero, as the keyboard reads it.
    return ::writeText(text.c_str(), m_bytes.data(), position, width);
}
