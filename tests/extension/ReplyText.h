#pragma once

#include <cstddef>
#include <string>

// Builds the texts the keyboard's messages carry.

inline std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The text cut or padded with zero bytes to a field's fixed width.
inline std::string field(const std::string& text, size_t width)
{
    std::string out = text.substr(0, width);
    out.resize(width, '\0');
    return out;
}
