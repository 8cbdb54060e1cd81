/*
 * Compares, searches and parses null-terminated texts. The 8-bit and UTF-16 entry points share one
 * template per operation, so both widths follow the same matching rules. Number parsing and the
 * byte-header test stand apart. No function keeps state or allocates.
 */
#include "extension/base/TextCompare.h"

#include <cstring>
#include <limits>

namespace {

template <class Char>
Char folded(Char c, bool ignoreCase)
{
    if (ignoreCase && c >= 'A' && c <= 'Z')
        return static_cast<Char>(c - 'A' + 'a');
    return c;
}

template <class Char>
bool equalsAny(const Char* a, const Char* b, bool ignoreCase)
{
    if (!a || !b)
        return false;
    for (;; ++a, ++b) {
        if (folded(*a, ignoreCase) != folded(*b, ignoreCase))
            return false;
        // Both characters matched here, so a zero in a is a zero in b too, and both texts end
        // together.
        if (*a == 0)
            return true;
    }
}

template <class Char>
bool containsAny(const Char* text, const Char* part, bool ignoreCase)
{
    if (!text || !part)
        return false;
    for (const Char* start = text;; ++start) {
        const Char* t = start;
        const Char* p = part;
        // The text's terminator never matches a non-zero character of part, so the walk stops at
        // the end of text.
        while (*p != 0 && folded(*t, ignoreCase) == folded(*p, ignoreCase)) {
            ++t;
            ++p;
        }
        // Tested before the end of text, so an empty part is found even in an empty text.
        if (*p == 0)
            return true;
        if (*start == 0)
            return false;
    }
}

int digitValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Above both bases, so any other character, the terminator included, ends the digit loop.
    return 99;
}

} // namespace

bool equalsText(const char* a, const char* b, bool ignoreCase)
{
    return equalsAny(a, b, ignoreCase);
}

bool containsText(const char* text, const char* part, bool ignoreCase)
{
    return containsAny(text, part, ignoreCase);
}

bool equalsWide(const char16_t* a, const char16_t* b, bool ignoreCase)
{
    return equalsAny(a, b, ignoreCase);
}

bool containsWide(const char16_t* text, const char16_t* part, bool ignoreCase)
{
    return containsAny(text, part, ignoreCase);
}

int32_t parseInteger(const char16_t* text, bool hexadecimal)
{
    if (!text)
        return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    const int base = hexadecimal ? 16 : 10;
    // The prefix is skipped only when a hex digit follows: "0x1F" gives 31, while "0xg" stops at
    // the x and gives 0.
    if (hexadecimal && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && digitValue(text[2]) < 16)
        text += 2;
    int64_t value = 0;
    const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; digitValue(*text) < base; ++text) {
        value = value * base + digitValue(*text);
        // Clamping each round keeps the next product far inside 64 bits. The limit is 2147483648,
        // one above the positive maximum, so that "-2147483648" survives negation; the positive
        // case is cut to 2147483647 below.
        if (value > limit)
            value = limit;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// Both buffers must hold at least length bytes; a zero or negative length never matches.
bool hasHeader(const uint8_t* header, const uint8_t* message, int32_t length)
{
    if (!header || !message || length <= 0)
        return false;
    return std::memcmp(header, message, static_cast<size_t>(length)) == 0;
}
