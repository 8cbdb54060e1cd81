#include "tests/support/mockhost/MockLocalizer.h"

#include <cstring>

tresult MockLocalizer::getLanguage(char* buffer)
{
    if (!buffer)
        return kInvalidArgument;
    std::memset(buffer, 0, kLanguageSize);
    std::strncpy(buffer, m_language.c_str(), kLanguageSize - 1);
    return kResultOk;
}

const char16_t* MockLocalizer::translate(const char16_t* text, int32_t)
{
    if (!text)
        return nullptr;
    // The returned text must outlive the call: keep untranslated texts too.
    auto it = m_translations.emplace(std::u16string(text), std::u16string(text)).first;
    return it->second.c_str();
}
