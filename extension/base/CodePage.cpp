/*
 * Converts text between 8-bit code pages and UTF-16, through the Windows API where it exists and
 * otherwise through its own Windows-1252 and UTF-8 converters. The two public functions treat null
 * or empty text as a success with empty output, then choose the converter by code page. Results
 * are built in a local string and swapped into out at the end, so a failed conversion leaves out
 * as it was.
 */
#include "extension/base/CodePage.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifndef _WIN32
constexpr uint32_t kWindows1252 = 1252;
constexpr uint32_t kUtf8 = 65001;

// The bytes 0x80 to 0x9F of Windows-1252; the five bytes it leaves undefined
// map to the control character of the same number, as Windows maps them.
const char16_t kHighControls1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t from1252(uint8_t byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls1252[byte - 0x80];
    return byte;
}

// Inverse of from1252: 0x20AC is found in slot 0 and gives byte 0x80. The unit 0x0080 is not in
// the table, so it becomes '?'.
char to1252(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls1252[i] == unit)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool utf8ToWide(const char* text, int32_t length, std::u16string& out)
{
    std::u16string result;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    int32_t i = 0;
    while (i < length) {
        uint8_t lead = bytes[i];
        uint32_t code;
        int extra;
        if (lead < 0x80) {
            code = lead;
            extra = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read:
        // with length 2, a lead of 0xE2 at index 0 would need index 2.
        if (i + extra >= length)
            return false;
        for (int k = 1; k <= extra; ++k) {
            uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms are caught by the least value each length may carry: 0xC0 0x80 decodes to
        // 0 with one extra byte, which is below 0x80. Surrogate values and anything above 0x10FFFF
        // are refused as well.
        static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code >= 0x10000) {
            // 0x1F600 is reduced to 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower
            // ten, 0x200, give 0xDE00.
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
        i += 1 + extra;
    }
    out.swap(result);
    return true;
}

void wideToUtf8(const char16_t* text, int32_t length, std::string& out)
{
    std::string result;
    for (int32_t i = 0; i < length; ++i) {
        uint32_t code = text[i];
        // A high surrogate followed by a low one is joined into one code point and the second unit
        // is skipped: 0xD83D 0xDE00 gives 0x1F600. A surrogate without its partner falls to the
        // next branch and becomes '?'.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            result.push_back('?');
            continue;
        }
        if (code < 0x80) {
            result.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (code >> 6)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // 0x20AC is written as 0xE2 0x82 0xAC: the top four bits, then two groups of six.
            result.push_back(static_cast<char>(0xE0 | (code >> 12)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (code >> 18)));
            result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    out.swap(result);
}
#endif

} // namespace

bool narrowToWide(const char* text, int32_t length, uint32_t codePage, std::u16string& out)
{
    if (!text || length <= 0) {
        out.clear();
        return true;
    }
#ifdef _WIN32
    // This call only measures. The flag makes invalid input fail with size 0 instead of being
    // converted to replacement characters.
    int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, length, nullptr, 0);
    if (size <= 0)
        return false;
    std::u16string result(static_cast<size_t>(size), u'\0');
    // wchar_t has 16 bits on Windows, so the char16_t buffer can receive the result directly.
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, length,
                            reinterpret_cast<wchar_t*>(&result[0]), size) != size)
        return false;
    out.swap(result);
    return true;
#else
    if (codePage == kUtf8)
        return utf8ToWide(text, length, out);
    if (codePage != 0 && codePage != kWindows1252)
        return false;
    std::u16string result;
    result.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        result.push_back(from1252(static_cast<uint8_t>(text[i])));
    out.swap(result);
    return true;
#endif
}

bool wideToNarrow(const char16_t* text, int32_t length, uint32_t codePage, std::string& out)
{
    if (!text || length <= 0) {
        out.clear();
        return true;
    }
#ifdef _WIN32
    const auto* wide = reinterpret_cast<const wchar_t*>(text);
    // With flags 0, characters the code page lacks are replaced instead of failing the call; the
    // last two arguments have to be null for UTF-8.
    int size = WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return false;
    std::string result(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(codePage, 0, wide, length, &result[0], size, nullptr, nullptr) != size)
        return false;
    out.swap(result);
    return true;
#else
    if (codePage == kUtf8) {
        wideToUtf8(text, length, out);
        return true;
    }
    if (codePage != 0 && codePage != kWindows1252)
        return false;
    std::string result;
    result.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        char16_t unit = text[i];
        // A surrogate pair is one character the code page lacks.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF)
            ++i;
        result.push_back(to1252(unit));
    }
    out.swap(result);
    return true;
#endif
}
