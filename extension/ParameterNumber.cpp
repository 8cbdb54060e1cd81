#include "extension/ParameterNumber.h"

#include "extension/MixerNumbers.h"

#include <cstdio>

namespace {

constexpr int64_t kVolumeIdentifier = MixerNumbers::kVolume;
constexpr int64_t kPanIdentifier = 1026;
constexpr int64_t kPanLeftRightNumber = MixerNumbers::kPan;
constexpr int64_t kOwnerlessOffset = 4201;
constexpr int64_t kMixerOffset = 100000000;
constexpr int64_t kLargestNumber = 99999999;

} // namespace

std::string ParameterNumber::digits(Kind kind, int32_t identifier, const std::u16string& title,
                                    const Translate& translate)
{
    if (kind == NotAParameter || !translate)
        return {};

    int64_t number = identifier;
    if (kind == OwnerlessParameter) {
        number += kOwnerlessOffset;
    } else {
        // Only the channel's own volume and pan count as mixer numbers; any
        // other owned parameter is numbered as an instrument parameter. A
        // missing title or translation matches nothing.
        const auto titled = [&title, &translate](const char16_t* english) {
            const std::u16string translated = translate(english);
            return !translated.empty() && title == translated;
        };
        bool mixer = false;
        if (number == kVolumeIdentifier) {
            mixer = titled(u"Volume");
        } else if (number == kPanIdentifier) {
            mixer = titled(u"Pan");
            if (mixer)
                number = kPanLeftRightNumber;
        } else if (number == kPanLeftRightNumber) {
            mixer = titled(u"Pan Left-Right") || titled(u"Left-Right");
        }
        if (!mixer)
            kind = OwnerlessParameter;
    }

    // The keyboard's field holds nine digits, the first one the kind; a
    // negative or larger identifier has no place in it.
    if (number < 0 || number > kLargestNumber)
        return {};
    if (kind == OwnedParameter)
        number += kMixerOffset;

    char text[16];
    std::snprintf(text, sizeof text, "%09lld", static_cast<long long>(number));
    return text;
}
