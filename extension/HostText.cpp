/*
 * Cleans, tests and converts the texts exchanged with the host. Both trimBlanks overloads share
 * one template, and both conversions go through String with the system code page, so characters
 * outside that page may not survive a round trip.
 */
#include "extension/HostText.h"

#include "extension/base/String.h"
#include "extension/host/IHostParameter.h"

namespace HostText {

namespace {

constexpr int32_t kValueTextSize = 256;

template <typename Text>
void removeBlanks(Text& text, bool leadingOnly)
{
    // Only the space character counts as a blank; tabs stay. " a b" becomes "a b" with leadingOnly
    // and "ab" without it.
    std::size_t first = 0;
    while (first < text.size() && text[first] == ' ')
        ++first;
    text.erase(0, first);
    if (leadingOnly)
        return;
    Text kept;
    kept.reserve(text.size());
    for (auto unit : text) {
        if (unit != ' ')
            kept.push_back(unit);
    }
    text.swap(kept);
}

} // namespace

bool replaceFirstWide(std::u16string& text, const char16_t* part, const char16_t* replacement)
{
    if (text.empty() || !part || *part == 0)
        return false;
    const std::size_t at = text.find(part);
    if (at == std::u16string::npos)
        return false;
    // A null replacement deletes the part. Only the first occurrence is handled, even if the
    // replacement contains the part again.
    text.replace(at, std::char_traits<char16_t>::length(part), replacement ? replacement : u"");
    return true;
}

void trimBlanks(std::string& text, bool leadingOnly)
{
    removeBlanks(text, leadingOnly);
}

void trimBlanks(std::u16string& text, bool leadingOnly)
{
    removeBlanks(text, leadingOnly);
}

bool isAscii(const char16_t* text)
{
    if (!text)
        return true;
    for (; *text != 0; ++text) {
        // Surrogate units are far above 128, so characters outside the basic plane are rejected
        // too.
        if (*text >= 128)
            return false;
    }
    return true;
}

std::u16string valueText(IHostParameter* parameter)
{
    if (!parameter)
        return {};
    // Zero-filled, so a host that writes nothing yields an empty text.
    char16_t buffer[kValueTextSize] = {};
    parameter->getValueText(buffer, kValueTextSize);
    buffer[kValueTextSize - 1] = 0; // a host that fills the whole buffer leaves no terminator
    return std::u16string(buffer);
}

std::string toNarrow(const char16_t* text)
{
    if (!text)
        return {};
    String converted(text);
    converted.makeNarrow(String::kSystemCodePage);
    return std::string(converted.narrowText());
}

std::string toNarrow(const std::u16string& text)
{
    return toNarrow(text.c_str());
}

std::u16string toWide(const char* text)
{
    if (!text)
        return {};
    String converted(text);
    converted.makeWide(String::kSystemCodePage);
    return std::u16string(converted.wideText());
}

} // namespace HostText
