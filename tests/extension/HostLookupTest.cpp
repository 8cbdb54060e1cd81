/*
 * Checks how objects and parameters are found in the host's tree and how their texts are prepared
 * for display. Lookups walk from the root or a given object by path, parameter number or mixer
 * selector, and hand out parameters with a reference that the caller releases. The display
 * functions change a text in place, depending on the language of the host's localizer. The tests
 * run on a mock studio; those with the fixture also check that no parameter reference is left
 * over.
 */
#include "extension/DisplayText.h"
#include "extension/HostLookup.h"
#include "extension/HostText.h"
#include "extension/host/IHostParameter.h"
#include "tests/support/mockhost/MockStudio.h"

#include <gtest/gtest.h>

namespace {

// Makes wide texts printable in failure messages.
std::string narrow(const std::u16string& text)
{
    return HostText::toNarrow(text);
}

class HostLookupTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Every parameter a lookup handed out was released again.
        EXPECT_EQ(studio.tree.outstandingReferences(), 0);
    }

    // A null object starts the search at the root of the tree.
    IHostObject* find(IHostObject* below, const char* path)
    {
        return HostLookup::findObject(&studio.context, below, path);
    }

    MockStudio studio;
};

TEST_F(HostLookupTest, PathsFindExactlyOneObject)
{
    // Each backslash separates two levels, and one at the start makes no difference.
    EXPECT_EQ(find(nullptr, "VST Mixer\\VST Instruments"), studio.rack);
    EXPECT_EQ(find(nullptr, "\\VST Mixer\\VST Instruments"), studio.rack);
    // The path is relative to the channel here, not to the root.
    EXPECT_EQ(find(studio.synthChannel, "Slot\\%BLANK%"), studio.synthInstrument);
    // A path without any name finds nothing; it does not give back the starting object.
    EXPECT_EQ(find(nullptr, ""), nullptr);
    EXPECT_EQ(find(nullptr, "\\"), nullptr);
    EXPECT_EQ(find(nullptr, "vst mixer\\VST Instruments"), nullptr); // case-sensitive
    EXPECT_EQ(find(nullptr, "VST Mixer\\Missing"), nullptr);
    EXPECT_EQ(HostLookup::findObject(nullptr, nullptr, "Mixer"), nullptr);

    // Two top-level objects of one name, each with a match below: not found.
    studio.tree.addChild("Twin").addChild("Leaf");
    studio.tree.addChild("Twin").addChild("Leaf");
    EXPECT_EQ(find(nullptr, "Twin\\Leaf"), nullptr);
    // A name that fits two objects counts as not found, also when it is the last part of the path.
    EXPECT_EQ(find(nullptr, "Twin"), nullptr);
}

TEST_F(HostLookupTest, ChannelKindsFollowTheIdentifierExactly)
{
    EXPECT_TRUE(HostLookup::isSynthObject(studio.synthChannel));
    EXPECT_TRUE(HostLookup::isMidiChannel(studio.midiChannel));
    EXPECT_TRUE(HostLookup::isAudioChannel(studio.audioChannel));
    EXPECT_FALSE(HostLookup::isSynthObject(studio.midiChannel));
    // The same letters in lower case must not pass as a MIDI channel.
    EXPECT_FALSE(HostLookup::isMidiChannel(&studio.tree.addChild("midichannel")));
    EXPECT_FALSE(HostLookup::isAudioChannel(nullptr));
}

TEST_F(HostLookupTest, MidiOutputTextNamesTheRackSlot)
{
    // Fill the rack up to slot 123 so that three-digit slot numbers exist.
    MockHostObject* slot12 = nullptr;
    MockHostObject* slot123 = nullptr;
    // The studio starts with two rack slots, so the loop adds numbers 3 to 123 and the slot number
    // equals the loop counter.
    for (int number = 3; number <= 123; ++number) {
        // Slot 12 has a shorter name than the text "12 - Calyra Sonic SE" gives and is still
        // found, so the two names need not be equal.
        MockHostObject& added = studio.addRackInstrument(number == 12 ? u"Calyra Sonic" : u"X");
        if (number == 12)
            slot12 = &added;
        if (number == 123)
            slot123 = &added;
    }
    // The text must be a slot number of up to three digits, " - " and a name that fits the slot.
    // "2-Calyra Sonic SE" fails for its missing blanks, "124 - X" because the rack ends at 123,
    // and "0 - X" because slots count from 1.
    const struct {
        const char16_t* output;
        IHostObject* expected;
    } cases[] = {
        {u"2 - Calyra Sonic SE", studio.secondInstrument},
        {u"12 - Calyra Sonic SE", slot12},
        {u"123 - X", slot123},
        {u"1 - Calyra Sonic SE", nullptr}, // slot 1 holds "Tonewheel"
        {u"1234 - X", nullptr},
        {u"0 - X", nullptr},
        {u"2-Calyra Sonic SE", nullptr},
        {u"124 - X", nullptr},
        {u"", nullptr},
    };
    MockParameter& output = *studio.midiChannel->parameter("output");
    for (const auto& c : cases) {
        output.setFixedText(std::u16string(c.output));
        EXPECT_EQ(HostLookup::findInstrumentSlot(&studio.context, &output), c.expected) << narrow(c.output);
    }
    EXPECT_EQ(HostLookup::findInstrumentSlot(&studio.context, nullptr), nullptr);
}

TEST_F(HostLookupTest, ParameterByIdentifierPrefersTheObjectOverItsChildren)
{
    std::u16string title;
    IHostParameter* found = HostLookup::findParameterById(studio.synthInstrument, 7, &title);
    ASSERT_NE(found, nullptr);
    // The cast to the interface lets both sides compare the same base pointer.
    EXPECT_EQ(found, static_cast<IHostParameter*>(studio.synthInstrument->parameter("cutoff")));
    EXPECT_EQ(title, u"Cutoff");
    EXPECT_EQ(HostLookup::ownerObject(found), studio.synthInstrument);
    // The caller owns a reference to the result; without this release the check in TearDown would
    // fail.
    found->release();

    // Found in a child when the object itself lacks it.
    studio.synthInstrument->addChild("Filter").addParameter("drive", 99, nullptr);
    found = HostLookup::findParameterById(studio.synthInstrument, 99, &title);
    ASSERT_NE(found, nullptr);
    // The title still held "Cutoff" from the first lookup, so this also shows that an untitled
    // parameter clears the old text.
    EXPECT_EQ(title, u""); // untitled
    found->release();

    EXPECT_EQ(HostLookup::findParameterById(studio.synthInstrument, 12345, &title), nullptr);
    EXPECT_EQ(HostLookup::findParameterById(nullptr, 7, nullptr), nullptr);
}

TEST_F(HostLookupTest, MixerSelectorsFindTheChannelsValues)
{
    MockHostObject& channelEQ = studio.synthChannel->addChild("Channel EQ");
    // The synth channel names its equaliser through this link, while the audio channel below only
    // has a child called "EQ". Both ways must lead to the bands.
    studio.synthChannel->setEQ(&channelEQ);
    channelEQ.addParameter("band1:gain", 4127, u"EQ 1 Gain");
    channelEQ.addParameter("band4:gain", 4130, u"EQ 4 Gain");
    channelEQ.addParameter("band1:on", 4119, u"EQ 1 On");
    MockHostObject& pathEQ = studio.audioChannel->addChild("EQ");
    pathEQ.addParameter("band1:q", 4135, u"EQ 1 Quality");
    studio.audioChannel->addParameter("name", 20, u"Name");

    // A null parameter with a title means that something must be found but only its title is
    // compared. A null parameter with an empty title means that nothing may be found.
    const struct {
        MockHostObject* channel;
        int32_t selector;
        MockParameter* expected;
        const char16_t* title;
    } cases[] = {
        {studio.synthChannel, 0, studio.synthChannel->parameter("volume"), u"Volume"},
        {studio.midiChannel, 1, studio.midiChannel->parameter("pan"), u"Pan Left-Right"},
        {studio.synthChannel, 1, nullptr, u"Pan Left-Right"}, // the panner child's "panX", below
        {studio.midiChannel, 2, nullptr, u""},
        {studio.midiChannel, 3, nullptr, u""},
        {studio.audioChannel, 20, studio.audioChannel->parameter("name"), u"Name"},
        {studio.synthChannel, 4119, channelEQ.parameter("band1:on"), u"EQ 1 On"},
        {studio.synthChannel, 4127, channelEQ.parameter("band1:gain"), u"EQ 1 Gain"},
        {studio.synthChannel, 4130, channelEQ.parameter("band4:gain"), u"EQ 4 Gain"},
        {studio.synthChannel, 4099, nullptr, u""},
        {studio.audioChannel, 4135, pathEQ.parameter("band1:q"), u"EQ 1 Quality"},
        {studio.midiChannel, 4127, nullptr, u""},
    };
    for (const auto& c : cases) {
        std::u16string title;
        IHostParameter* found = HostLookup::findMixerParameter(c.channel, c.selector, &title);
        if (c.expected) {
            EXPECT_EQ(found, static_cast<IHostParameter*>(c.expected)) << c.selector;
        }
        // Every hit is released, also in rows that name no expected parameter.
        if (found) {
            EXPECT_EQ(narrow(title), narrow(c.title)) << c.selector;
            found->release();
        } else {
            // A miss is right only for rows that expect neither a parameter nor a title.
            EXPECT_EQ(c.expected, nullptr) << c.selector;
            EXPECT_EQ(std::u16string(c.title), u"") << c.selector;
        }
    }
}

TEST_F(HostLookupTest, OneRequestFindsQuickControlAndDestination)
{
    std::vector<ParameterRequest> requests;
    // The constants are the first of their row, so adding 2 leads to the third quick control and
    // its destination.
    requests.emplace_back(HostLookup::kFirstQuickControl + 2);
    requests.emplace_back(HostLookup::kFirstDestination + 2);
    requests.emplace_back(HostLookup::kPan);
    requests.emplace_back(HostLookup::kPanRight);
    // One call fills all requests in place. Each holds its parameter through a smart pointer, and
    // the vector is gone before TearDown counts references.
    ASSERT_TRUE(HostLookup::lookupMixerParameters(studio.synthChannel, &requests));

    // No context is needed when the search starts at a given object.
    MockHostObject* quickControls = static_cast<MockHostObject*>(
        HostLookup::findObject(nullptr, studio.synthChannel, "Quick Controls"));
    EXPECT_EQ(requests[0].parameter.get(), static_cast<IHostParameter*>(quickControls->parameter("QuickControl3")));
    EXPECT_EQ(requests[0].title, u"QuickControl3");
    EXPECT_EQ(requests[1].parameter.get(), static_cast<IHostParameter*>(quickControls->parameter("QDestination3")));
    EXPECT_EQ(requests[1].title, u"QDestination3");
    // An assertion, because the next line uses the pointer.
    ASSERT_NE(requests[2].parameter.get(), nullptr);
    EXPECT_EQ(requests[2].parameter->getIdentifier(), 4201);
    EXPECT_EQ(requests[2].title, u"Pan Left-Right");
    EXPECT_EQ(requests[3].title, u"Pan Right");

    EXPECT_FALSE(HostLookup::lookupMixerParameters(nullptr, &requests));
    EXPECT_FALSE(HostLookup::lookupMixerParameters(studio.synthChannel, nullptr));
}

TEST(HostTextTest, BlanksReplacementsAndConversions)
{
    std::string name = "  Calyra Sonic SE ";
    // With true only the blanks at the front go and the last one stays; with false all blanks go,
    // also those between words.
    HostText::trimBlanks(name, true);
    EXPECT_EQ(name, "Calyra Sonic SE ");
    HostText::trimBlanks(name, false);
    EXPECT_EQ(name, "CalyraSonicSE");

    std::u16string text = u"EQ Quality Quality";
    // Only the first "Quality" is replaced. An empty search text counts as not found.
    EXPECT_TRUE(HostText::replaceFirstWide(text, u"Quality", u"Q"));
    EXPECT_EQ(text, u"EQ Q Quality");
    EXPECT_FALSE(HostText::replaceFirstWide(text, u"", u"Q"));
    EXPECT_FALSE(HostText::replaceFirstWide(text, u"Gain", u"G"));
    std::u16string empty;
    EXPECT_FALSE(HostText::replaceFirstWide(empty, u"Q", u"R"));

    EXPECT_TRUE(HostText::isAscii(u"Calyra"));
    EXPECT_FALSE(HostText::isAscii(u"Kl\u00E4nge"));
    // Characters up to 0xFF keep their value as one byte, so the conversion back gives the same
    // text.
    EXPECT_EQ(HostText::toNarrow(u"Caf\u00E9"), "Caf\xE9");
    EXPECT_EQ(HostText::toWide("Caf\xE9"), u"Caf\u00E9");
    EXPECT_EQ(HostText::toNarrow(nullptr), "");
    EXPECT_EQ(HostText::valueText(nullptr), u"");
}

TEST_F(HostLookupTest, ValueTextsLoseInfinitySignsAndForeignOnOff)
{
    const struct {
        const char* language;
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {"us", u"\u221E", u"oo"},
        {"us", u"-\u221E", u"-oo"},
        {"us", u"+\u221E", u"+oo"},
        {"us", u"-inf", u"-inf"},
        {"us", u"\u221E dB", u"\u221E dB"},
        {"US", u"Ein", u"Ein"},
        {"de", u"Ein", u"On"},
        {"de", u"Aus", u"Off"},
        {"de", u"ein", u"ein"},
        {"de", u"\u221E", u"oo"},
        {"de", u"", u""},
    };
    // The translations are present in all rows, so "Ein" stays under "US" because of the language
    // and not for lack of an entry.
    studio.localizer.addTranslation(u"On", u"Ein");
    studio.localizer.addTranslation(u"Off", u"Aus");
    for (const auto& c : cases) {
        studio.localizer.setLanguage(c.language);
        std::u16string text = c.in;
        DisplayText::normalizeValueText(&studio.context, text);
        EXPECT_EQ(text, c.out) << c.language << " " << narrow(c.in);
    }
}

TEST_F(HostLookupTest, NamesBecomeEnglishAndSpellEqualiserBandsAlike)
{
    studio.localizer.addTranslation(u"Volume", u"Lautst\u00E4rke");
    studio.localizer.addTranslation(u"EQ 1 Gain", u"EQ 1 Verst\u00E4rkung");
    studio.localizer.addTranslation(u"Quality", u"G\u00FCte");
    const struct {
        const char* language;
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {"us", u"Lautst\u00E4rke", u"Lautst\u00E4rke"},
        {"de", u"Lautst\u00E4rke", u"Volume"},
        {"de", u"EQ 1 Verst\u00E4rkung", u"EQ 1 Gain"},
        {"de", u"EQ - EQ2 G\u00FCte", u"EQ - EQ 2 Q"},
        {"de", u"EQ - EQ1 EQ4 EQ5", u"EQ - EQ 1 EQ 4 EQ5"},
        {"de", u"Filter EQ3", u"Filter EQ3"},
    };
    for (const auto& c : cases) {
        studio.localizer.setLanguage(c.language);
        std::u16string text = c.in;
        DisplayText::normalizeName(&studio.context, text);
        EXPECT_EQ(narrow(text), narrow(c.out)) << c.language << " " << narrow(c.in);
    }
}

TEST_F(HostLookupTest, EnglishHostStillShortensQualityInEqualiserNames)
{
    // An English host skips the translation, but the shortening to "Q" must still take place.
    studio.localizer.setLanguage("us");
    std::u16string text = u"EQ 2 Quality";
    DisplayText::normalizeName(&studio.context, text);
    EXPECT_EQ(text, u"EQ 2 Q");
}

} // namespace
