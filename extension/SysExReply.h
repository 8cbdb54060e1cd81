#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes one text field of a reply: the text's bytes up to its end, zeros
// after it; from the first byte with bit 7 set on, every byte of the text
// shows as "-" because the keyboard's display has no such characters.
// Returns position + width, or -1 when the buffer is null or the position
// would overwrite the header.
int writeText(const char* text, uint8_t* buffer, int position, int width);

// One reply to the keyboard under construction: the header, the command, a
// zero-filled payload and 0xF7 last. Writes that would not fit before the
// final 0xF7 are refused.
class SysExReply {
public:
    SysExReply(uint8_t command, int length);

    // Returns the position after the byte, or -1.
    int writeByte(int position, uint8_t value);
    // Returns the position after the field, or -1.
    int writeText(const std::string& text, int position, int width);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    int length() const { return static_cast<int>(m_bytes.size()); }

private:
    bool fits(int position, int width) const;

    std::vector<uint8_t> m_bytes;
};
