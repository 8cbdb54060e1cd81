/*
 * Turns the host's product texts into an edition code and version numbers, then answers
 * compatibility questions from them. The constructor does all the reading; the later queries use
 * only the stored fields. Whatever cannot be read keeps its starting value, kUnknown or -1, and
 * isValid rejects the host on that basis.
 */
#include "extension/DAWInfo.h"

#include "extension/base/TextCompare.h"
#include "extension/host/IProductInfo.h"

#include <string>

namespace {

struct Edition {
    const char16_t* nameContains;
    int32_t code;
};

// Tested in this order and the first hit wins, so each plain product name
// comes after its editions.
const Edition kEditions[] = {
    {u"Veltra Atelier", DAWInfo::kVeltraFull}, {u"Veltra Crest", DAWInfo::kVeltraFull},
    {u"Veltra Primer", DAWInfo::kVeltraBasic}, {u"Veltra Basis", DAWInfo::kVeltraBasic},
    {u"Veltra XR", DAWInfo::kVeltraXR},        {u"Veltra NL", DAWInfo::kVeltraNL},
    {u"Veltra", DAWInfo::kVeltra},             {u"Ostrik", DAWInfo::kOstrik},
};

const char16_t* firstDigit(const char16_t* text)
{
    for (; *text; ++text) {
        if (*text >= u'0' && *text <= u'9')
            return text;
    }
    return nullptr;
}

int32_t parsePart(const std::u16string& part)
{
    // An empty part, as between the dots of "6..2", counts as unread rather than as zero.
    return part.empty() ? -1 : parseInteger(part.c_str(), false);
}

} // namespace

DAWInfo::DAWInfo(IProductInfo* productInfo)
{
    if (!productInfo)
        return;
    readProductName(productInfo->productName());
    readVersion(productInfo->productVersion());
    readBuild(productInfo->productBuild());
}

void DAWInfo::readProductName(const char16_t* name)
{
    if (!name)
        return;
    m_productName.assignWide(name);
    m_productName.makeNarrow();
    for (const Edition& edition : kEditions) {
        // "Veltra Crest" also contains "Veltra", so stopping at the first hit is what yields
        // kVeltraFull instead of kVeltra.
        if (containsWide(name, edition.nameContains, true)) {
            m_editionCode = edition.code;
            return;
        }
    }
}

void DAWInfo::readVersion(const char16_t* version)
{
    if (!version)
        return;
    // Skips any leading words: "Version 6.5.10" is read from "6.5.10" and gives 6, 5 and 10.
    const char16_t* digits = firstDigit(version);
    if (!digits)
        return;
    m_versionText.assignWide(digits);
    m_versionText.makeNarrow();

    const std::u16string text(digits);
    const size_t firstDot = text.find(u'.');
    // Without a dot not even the major number is stored, though the version text is. With a single
    // dot, as in "6.5", only major is set and isValid stays false.
    if (firstDot == std::u16string::npos)
        return;
    m_major = parsePart(text.substr(0, firstDot));
    const std::u16string rest = text.substr(firstDot + 1);
    const size_t secondDot = rest.find(u'.');
    if (secondDot == std::u16string::npos)
        return;
    m_minor = parsePart(rest.substr(0, secondDot));
    m_sub = parsePart(rest.substr(secondDot + 1));
}

void DAWInfo::readBuild(const char16_t* build)
{
    if (!build)
        return;
    if (const char16_t* digits = firstDigit(build))
        m_build = parseInteger(digits, false);
}

bool DAWInfo::isValid() const
{
    // Zero is a proper version part or build number; only a negative value marks one as missing.
    return m_editionCode != kUnknown && m_major >= 0 && m_minor >= 0 && m_sub >= 0 && m_build >= 0;
}

int8_t DAWInfo::compare(int32_t major, int32_t minor, int32_t sub) const
{
    const int32_t mine[3] = {m_major, m_minor, m_sub};
    const int32_t theirs[3] = {major, minor, sub};
    for (int i = 0; i < 3; ++i) {
        // The first differing field decides. For host 6.0.7, compare(6, -1, 5) finds major equal,
        // skips minor and returns 1 because 7 is above 5.
        if (theirs[i] < 0 || mine[i] == theirs[i])
            continue;
        return mine[i] > theirs[i] ? 1 : -1;
    }
    return 0;
}

bool DAWInfo::isSupportedHost() const
{
    return isValid() && m_editionCode != kVeltraNL && m_major >= 5;
}

bool DAWInfo::needsOlderAssignCommand() const
{
    // For kOstrik 5.4 answers true, while 5.5 and 6.0 answer false. An unread major of -1 answers
    // true here and below.
    if (m_editionCode == kOstrik)
        return compare(5, 5, -1) == -1;
    return m_major < 6;
}
