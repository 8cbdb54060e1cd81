#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The number the keyboard stores for the host parameter the user last touched:
// instrument parameters by their identifier, a channel's volume and pan as
// 100001025 and 100004201 (the numbers the editor offers for them).
class ParameterNumber {
public:
    // What the focused object turned out to be.
    enum Kind {
        OwnerlessParameter = 0, // a host parameter without an owner object
        OwnedParameter = 1,     // a host parameter with an owner that titles it
        NotAParameter = 2,      // nothing the keyboard can assign
    };

    // The host's translation of an English text, compared with the title.
    using Translate = std::function<std::u16string(const std::u16string& english)>;

    // Returns the nine decimal digits to send, or an empty text when nothing
    // may be sent (no parameter, or a number that does not fit the field).
    static std::string digits(Kind kind, int32_t identifier, const std::u16string& title,
                              const Translate& translate);
};
