/*
 * Checks how a focused parameter's kind, identifier and title become nine digits: a 1 for a mixer
 * value or a 0 for another parameter, then the number padded to eight places. The host's
 * translation of the English title decides the first digit, so a translator goes in with each
 * call. Where no number can be given, the answer is an empty string.
 */
#include "extension/ParameterNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// A host in another language: every title comes back translated.
std::u16string germanHost(const std::u16string& english)
{
    if (english == u"Volume")
        return u"Lautst\u00e4rke";
    if (english == u"Pan")
        return u"Pan";
    if (english == u"Left-Right")
        return u"Links-Rechts";
    // No title in the table starts with a question mark, so a lookup under an unexpected English
    // name cannot match by chance.
    return u"?" + english;
}

struct NumberCase {
    const char* label;
    ParameterNumber::Kind kind;
    int32_t identifier;
    std::u16string title;
    std::string expected;
};

TEST(ParameterNumber, ClassifiesAndFormatsTheFocusedParameter)
{
    using P = ParameterNumber;
    // An ownerless identifier is moved up by 4201: 10 becomes 4211, while 99999999 no longer fits
    // eight digits. INT32_MAX plus 4201 would not even fit int32_t.
    const NumberCase cases[] = {
        {"channel volume", P::OwnedParameter, 1025, u"Lautst\u00e4rke", "100001025"},
        {"channel pan becomes pan left-right", P::OwnedParameter, 1026, u"Pan", "100004201"},
        {"pan left-right by its short title", P::OwnedParameter, 4201, u"Links-Rechts", "100004201"},
        {"volume number with a foreign title", P::OwnedParameter, 1025, u"Volume", "000001025"},
        {"pan number with a foreign title stays 1026", P::OwnedParameter, 1026, u"Balance", "000001026"},
        {"instrument parameter", P::OwnedParameter, 4711, u"Cutoff", "000004711"},
        {"parameter without owner", P::OwnerlessParameter, 10, u"", "000004211"},
        {"largest number that fits", P::OwnedParameter, 99999999, u"", "099999999"},
        {"too large for the field", P::OwnedParameter, 100000000, u"", ""},
        {"too large after the offset", P::OwnerlessParameter, 99999999, u"", ""},
        {"negative identifier", P::OwnedParameter, -1, u"", ""},
        {"largest identifier without owner", P::OwnerlessParameter, INT32_MAX, u"", ""},
        {"smallest identifier", P::OwnerlessParameter, INT32_MIN, u"", ""},
        {"nothing focused", P::NotAParameter, 1025, u"Lautst\u00e4rke", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(P::digits(c.kind, c.identifier, c.title, germanHost), c.expected) << c.label;
}

TEST(ParameterNumber, SendsNothingWithoutATranslator)
{
    // With germanHost the same call gives 000001025, so the empty answer is due to the missing
    // translator alone.
    EXPECT_EQ(ParameterNumber::digits(ParameterNumber::OwnedParameter, 1025, u"Volume", {}), "");
}

TEST(ParameterNumber, UntitledParameterIsNoMixerValueWhereTheHostHasNoTranslation)
{
    // The empty translation equals the empty title, so a bare comparison would take all three for
    // mixer values and turn 1026 into 4201.
    const auto untranslated = [](const std::u16string&) { return std::u16string(); };
    for (int32_t identifier : {1025, 1026, 4201})
        EXPECT_EQ(ParameterNumber::digits(ParameterNumber::OwnedParameter, identifier, u"", untranslated),
                  "00000" + std::to_string(identifier))
            << identifier;
}

} // namespace
