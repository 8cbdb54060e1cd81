#pragma once

#include "extension/host/ILocalizer.h"
#include "tests/support/mockhost/RefCountedMock.h"

#include <map>
#include <string>

// The host's language and its translations. Texts without a translation come
// back unchanged, as an English host answers.
class MockLocalizer : public RefCountedMock<ILocalizer> {
public:
    void setLanguage(const std::string& language) { m_language = language; }
    void addTranslation(const std::u16string& english, const std::u16string& translated)
    {
        m_translations[english] = translated;
    }

    void QZ_HOSTCALL reserved3() override {}
    void QZ_HOSTCALL reserved4() override {}
    tresult QZ_HOSTCALL getLanguage(char* buffer) override;
    void QZ_HOSTCALL reserved6() override {}
    const char16_t* QZ_HOSTCALL translate(const char16_t* text, int32_t flags) override;

private:
    std::string m_language = "us";
    std::map<std::u16string, std::u16string> m_translations;
};
