/*
 * Keeps one malloc'ed, zero-terminated buffer per string, in 8-bit or UTF-16 form. Assignments and
 * conversions first build a complete new buffer and then hand it to adopt, which frees the old
 * one, so a failed allocation leaves the previous text in place. The text getters convert the
 * string itself to the requested form, even through a const object, so a pointer from an earlier
 * getter of the other form may no longer be valid.
 */
#include "extension/base/String.h"

#include "extension/base/CodePage.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// For a text of 3 characters, maxLength 5 gives 3 when measured and 5 when not; -1 measures up to
// the terminator in either case. Unmeasured, the caller vouches for maxLength readable characters.
template <class Char>
int32_t measuredLength(const Char* text, int32_t maxLength, bool measure)
{
    if (maxLength >= 0 && !measure)
        return maxLength;
    int32_t length = 0;
    while ((maxLength < 0 || length < maxLength) && text[length] != 0)
        ++length;
    return length;
}

template <class Char>
Char* copyText(const Char* text, int32_t length)
{
    // One extra character holds the terminator, so even length 0 allocates a buffer.
    auto* buffer = static_cast<Char*>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(Char)));
    if (!buffer)
        return nullptr;
    if (length > 0)
        std::memcpy(buffer, text, static_cast<size_t>(length) * sizeof(Char));
    buffer[length] = 0;
    return buffer;
}

} // namespace

String::String() = default;

String::String(const char* text, int32_t maxLength, bool measure)
{
    assignNarrow(text, maxLength, measure);
}

String::String(const char16_t* text, int32_t maxLength, bool measure)
{
    assignWide(text, maxLength, measure);
}

String::~String()
{
    freeBuffer();
}

void String::freeBuffer()
{
    std::free(m_buffer.raw);
    m_buffer.raw = nullptr;
    setLength(0);
}

// Takes ownership of buffer, which is null or comes from malloc, because it later goes to free or
// realloc.
bool String::adopt(void* buffer, int32_t length, bool wide)
{
    freeBuffer();
    m_buffer.raw = buffer;
    setLength(length);
    setWide(wide);
    return true;
}

bool String::assignNarrow(const char* text, int32_t maxLength, bool measure)
{
    if (!text || maxLength == 0)
        return adopt(nullptr, 0, false);
    int32_t length = measuredLength(text, maxLength, measure);
    // Copied before the old buffer is freed, so text may point into this string.
    char* buffer = copyText(text, length);
    if (!buffer)
        return false;
    return adopt(buffer, length, false);
}

bool String::assignWide(const char16_t* text, int32_t maxLength, bool measure)
{
    if (!text || maxLength == 0)
        return adopt(nullptr, 0, true);
    int32_t length = measuredLength(text, maxLength, measure);
    char16_t* buffer = copyText(text, length);
    if (!buffer)
        return false;
    return adopt(buffer, length, true);
}

bool String::makeWide(uint32_t codePage)
{
    if (isWide())
        return true;
    if (!m_buffer.narrow || length() == 0)
        return adopt(nullptr, 0, true);
    std::u16string converted;
    if (!narrowToWide(m_buffer.narrow, length(), codePage, converted))
        return false;
    char16_t* buffer = copyText(converted.data(), static_cast<int32_t>(converted.size()));
    if (!buffer)
        return false;
    return adopt(buffer, static_cast<int32_t>(converted.size()), true);
}

bool String::makeNarrow(uint32_t codePage)
{
    if (!isWide()) {
        if (codePage == kSystemCodePage)
            return true;
        // Re-encoding goes through UTF-16: makeWide sets the wide flag, so the nested call takes
        // the conversion path below instead of coming back here.
        return makeWide(kSystemCodePage) && makeNarrow(codePage);
    }
    if (!m_buffer.wide || length() == 0)
        return adopt(nullptr, 0, false);
    std::string converted;
    if (!wideToNarrow(m_buffer.wide, length(), codePage, converted))
        return false;
    char* buffer = copyText(converted.data(), static_cast<int32_t>(converted.size()));
    if (!buffer)
        return false;
    return adopt(buffer, static_cast<int32_t>(converted.size()), false);
}

bool String::setBufferLength(int32_t newLength, bool wide, bool fill)
{
    if (newLength <= 0) {
        freeBuffer();
        setWide(wide);
        // A negative length also empties the string but reports false.
        return newLength == 0;
    }
    const size_t charSize = wide ? sizeof(char16_t) : sizeof(char);
    const size_t oldCharSize = isWide() ? sizeof(char16_t) : sizeof(char);
    const int32_t oldLength = m_buffer.raw ? length() : 0;
    const size_t oldBytes = m_buffer.raw ? (static_cast<size_t>(oldLength) + 1) * oldCharSize : 0;
    const size_t newBytes = (static_cast<size_t>(newLength) + 1) * charSize;
    // Sizes are compared in bytes with the terminator: 3 narrow characters and 1 wide one both
    // take 4 bytes, so the block is kept. A failed realloc leaves the old block, its length and
    // its width untouched.
    if (newBytes != oldBytes) {
        void* grown = std::realloc(m_buffer.raw, newBytes);
        if (!grown)
            return false;
        m_buffer.raw = grown;
    }
    setWide(wide);
    if (fill) {
        // Growing from 3 to 5 characters blanks indexes 3 and 4.
        for (int32_t i = oldLength; i < newLength; ++i) {
            if (wide)
                m_buffer.wide[i] = u' ';
            else
                m_buffer.narrow[i] = ' ';
        }
    }
    if (wide)
        m_buffer.wide[newLength] = 0;
    else
        m_buffer.narrow[newLength] = 0;
    return true;
}

const char* String::narrowText() const
{
    const_cast<String*>(this)->makeNarrow(kSystemCodePage);
    return ConstString::narrowText();
}

const char16_t* String::wideText() const
{
    const_cast<String*>(this)->makeWide(kSystemCodePage);
    return ConstString::wideText();
}

char String::narrowCharAt(int32_t index) const
{
    const_cast<String*>(this)->makeNarrow(kSystemCodePage);
    return ConstString::narrowCharAt(index);
}

char16_t String::wideCharAt(int32_t index) const
{
    const_cast<String*>(this)->makeWide(kSystemCodePage);
    return ConstString::wideCharAt(index);
}
