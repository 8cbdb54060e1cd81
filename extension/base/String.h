#pragma once

#include "extension/base/ConstString.h"

#include <cstdint>

// Owned 8-bit or UTF-16 text. Asking for the other form converts the string in
// place (system code page), so it stays in the form last asked for.
class String : public ConstString {
public:
    // The code page the text of host objects is read in.
    static constexpr uint32_t kSystemCodePage = 0;
    static constexpr uint32_t kUtf8CodePage = 65001;

    String();
    // maxLength -1 takes the whole text. With measure set the copy takes the
    // smaller of the text's length and maxLength; without it exactly maxLength
    // characters are copied.
    explicit String(const char* text, int32_t maxLength = -1, bool measure = true);
    explicit String(const char16_t* text, int32_t maxLength = -1, bool measure = true);
    ~String() override;

    String(const String&) = delete;
    String& operator=(const String&) = delete;

    bool assignNarrow(const char* text, int32_t maxLength = -1, bool measure = true);
    bool assignWide(const char16_t* text, int32_t maxLength = -1, bool measure = true);

    // Converts 8-bit text to UTF-16. False, leaving the string unchanged, when
    // the text is not valid in the code page.
    bool makeWide(uint32_t codePage = kSystemCodePage);
    // Converts UTF-16 text to 8-bit; 8-bit text is re-encoded when codePage is
    // not the system code page.
    bool makeNarrow(uint32_t codePage = kSystemCodePage);

    // Sizes the buffer for length characters of the given width; with fill the
    // characters beyond the old length become blanks. The length itself is set
    // by the caller with setLength.
    bool setBufferLength(int32_t length, bool wide, bool fill);
    using ConstString::setLength;

    const char* narrowText() const override;
    const char16_t* wideText() const override;
    char narrowCharAt(int32_t index) const override;
    char16_t wideCharAt(int32_t index) const override;

private:
    void freeBuffer();
    bool adopt(void* buffer, int32_t length, bool wide);
};
