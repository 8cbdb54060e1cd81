/*
 * Rewrites host texts in place so the keyboard can show them. Both functions ask the host's
 * localizer for its own word for a known English text and put the English back where that word is
 * found. Without a localizer the English text stands in for the translation, and the host is
 * treated as English.
 */
#include "extension/DisplayText.h"

#include "extension/base/FUnknownPtr.h"
#include "extension/host/IHostContext.h"
#include "extension/HostText.h"
#include "extension/base/TextCompare.h"
#include "extension/host/ILocalizer.h"

namespace DisplayText {

namespace {

constexpr const char16_t* kValueWords[] = {u"On", u"Off"};
// Longer phrases come before their parts, so "Pan Left-Right" is replaced whole before "Pan" is
// tried by itself.
constexpr const char16_t* kNameWords[] = {u"Volume",     u"Pan Left-Right", u"Pan",        u"Left-Right",
                                          u"EQ 1 Gain",  u"EQ 2 Gain",      u"EQ 3 Gain",  u"EQ 4 Gain",
                                          u"EQ 1 Freq.", u"EQ 2 Freq.",     u"EQ 3 Freq.", u"EQ 4 Freq."};
constexpr const char16_t* kEQ = u"EQ";
constexpr const char16_t* kQuality = u"Quality";
constexpr const char16_t* kQ = u"Q";
constexpr const char16_t* kEQPrefix = u"EQ - ";

// The host's word for an English text; the English text itself when the host
// offers no translation.
std::u16string translation(ILocalizer* localizer, const char16_t* english)
{
    const char16_t* translated = localizer ? localizer->translate(english, 0) : nullptr;
    return translated ? std::u16string(translated) : std::u16string(english);
}

// True when the host offers its localizer and names a language other than English.
bool isForeign(ILocalizer* localizer)
{
    if (!localizer)
        return false;
    char language[ILocalizer::kLanguageSize] = {};
    localizer->getLanguage(language);
    // Forces an end to the text, so the comparison below stays inside the buffer whatever the host
    // wrote.
    language[ILocalizer::kLanguageSize - 1] = 0;
    return !equalsText(language, "us", true);
}

} // namespace

void normalizeValueText(IHostContext* host, std::u16string& text)
{
    if (text.empty())
        return;
    // The keyboard's display has no infinity sign.
    if (text == u"-\u221E") {
        text = u"-oo";
        return;
    }
    if (text == u"+\u221E") {
        text = u"+oo";
        return;
    }
    if (text == u"\u221E") {
        text = u"oo";
        return;
    }
    FUnknownPtr<ILocalizer> localizer = FUnknownPtr<ILocalizer>::fromService(host);
    if (!isForeign(localizer.get()))
        return;
    for (const char16_t* word : kValueWords) {
        // The whole text has to match: if the host's word for "On" were "Ein", then "Ein" would
        // become "On" but "Ein 2" would stay.
        if (text == translation(localizer.get(), word)) {
            text = word;
            return;
        }
    }
}

void normalizeName(IHostContext* host, std::u16string& text)
{
    if (text.empty())
        return;
    FUnknownPtr<ILocalizer> localizer = FUnknownPtr<ILocalizer>::fromService(host);
    // "Quality" is shortened only in names that mention the equaliser. This also applies to
    // English hosts, and it looks for the host's own word, so it runs before the names are turned
    // into English.
    if (containsWide(text.c_str(), translation(localizer.get(), kEQ).c_str(), false))
        HostText::replaceFirstWide(text, translation(localizer.get(), kQuality).c_str(), kQ);
    if (isForeign(localizer.get())) {
        for (const char16_t* word : kNameWords)
            HostText::replaceFirstWide(text, translation(localizer.get(), word).c_str(), word);
    }
    // "EQ - EQ1 Gain" reads "EQ - EQ 1 Gain", as the band names elsewhere.
    const std::u16string prefix = kEQPrefix;
    if (text.compare(0, prefix.size(), prefix) != 0)
        return;
    // The search starts behind the prefix, so its own "EQ" is not touched. In "EQ - EQ1 Gain" the
    // match is at 5 and the digit at 7, where a space goes in. "EQ 1" already has a space at that
    // place and is left alone.
    for (std::size_t at = text.find(kEQ, prefix.size()); at != std::u16string::npos; at = text.find(kEQ, at + 2)) {
        const std::size_t digit = at + 2;
        if (digit < text.size() && text[digit] >= u'1' && text[digit] <= u'4')
            text.insert(digit, 1, u' ');
    }
}

} // namespace DisplayText
