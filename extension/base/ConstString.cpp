/*
 * Wraps a zero-terminated narrow or UTF-16 text without copying it: the constructors keep the
 * caller's pointer and pack the length and a width flag into one word. The text must therefore
 * stay alive as long as it is read through the object. The typed accessors check the flag first,
 * so asking for the other width gives empty text or 0.
 */
#include "extension/base/ConstString.h"

namespace {
const char kEmptyNarrow[1] = {0};
const char16_t kEmptyWide[1] = {0};
}

namespace {
// Counts up to the terminating zero; a null text has no characters.
template <class Char>
int32_t terminatedLength(const Char* text)
{
    if (!text)
        return 0;
    int32_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}
} // namespace

int32_t wideLength(const char16_t* text)
{
    return terminatedLength(text);
}

int32_t narrowLength(const char* text)
{
    return terminatedLength(text);
}

ConstString::ConstString() : m_lengthAndWidth(0)
{
    m_buffer.raw = nullptr;
}

ConstString::ConstString(const char* text) : m_lengthAndWidth(0)
{
    m_buffer.narrow = const_cast<char*>(text);
    setLength(narrowLength(text));
}

ConstString::ConstString(const char16_t* text) : m_lengthAndWidth(kWideBit)
{
    m_buffer.wide = const_cast<char16_t*>(text);
    setLength(wideLength(text));
}

// Replaces only the length bits, so the wide flag set by the constructor survives; a negative
// length counts as 0.
void ConstString::setLength(int32_t length)
{
    uint32_t value = length < 0 ? 0 : static_cast<uint32_t>(length) & kLengthMask;
    m_lengthAndWidth = (m_lengthAndWidth & ~kLengthMask) | value;
}

// Changes only how the buffer is read: the text is not converted and the stored length stays.
void ConstString::setWide(bool wide)
{
    if (wide)
        m_lengthAndWidth |= kWideBit;
    else
        m_lengthAndWidth &= ~kWideBit;
}

int32_t ConstString::length() const
{
    return static_cast<int32_t>(m_lengthAndWidth & kLengthMask);
}

const char* ConstString::narrowText() const
{
    if (isWide() || !m_buffer.narrow)
        return kEmptyNarrow;
    return m_buffer.narrow;
}

const char16_t* ConstString::wideText() const
{
    if (!isWide() || !m_buffer.wide)
        return kEmptyWide;
    return m_buffer.wide;
}

// Narrow text is not converted here; it comes back as empty wide text.
const char16_t* ConstString::platformText() const
{
    return wideText();
}

const void* ConstString::rawData() const
{
    return m_buffer.raw;
}

char ConstString::narrowCharAt(int32_t index) const
{
    // An index equal to length() gives 0 without touching the buffer.
    if (isWide() || !m_buffer.narrow || index < 0 || index >= length())
        return 0;
    return m_buffer.narrow[index];
}

char16_t ConstString::wideCharAt(int32_t index) const
{
    if (!isWide() || !m_buffer.wide || index < 0 || index >= length())
        return 0;
    return m_buffer.wide[index];
}
