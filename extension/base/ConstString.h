#pragma once

#include <cstdint>

// A view of 8-bit or UTF-16 text it does not own. One word holds the length
// in characters (low 30 bits) and whether the characters are UTF-16 (bit 30).
class ConstString {
public:
    ConstString();
    explicit ConstString(const char* text);
    explicit ConstString(const char16_t* text);
    virtual ~ConstString() = default;

    virtual int32_t length() const;
    // The text in 8-bit form, or an empty 8-bit text when it is UTF-16 or absent.
    virtual const char* narrowText() const;
    // The text in UTF-16 form, or an empty UTF-16 text when it is 8-bit or absent.
    virtual const char16_t* wideText() const;
    virtual const char16_t* platformText() const;
    virtual const void* rawData() const;
    virtual char narrowCharAt(int32_t index) const;
    virtual char16_t wideCharAt(int32_t index) const;

    bool isWide() const { return (m_lengthAndWidth & kWideBit) != 0; }

protected:
    static constexpr uint32_t kLengthMask = 0x3FFFFFFF;
    static constexpr uint32_t kWideBit = 0x40000000;

    void setLength(int32_t length);
    void setWide(bool wide);

    // Converting a String in place changes these from const operations.
    mutable union {
        char* narrow;
        char16_t* wide;
        void* raw;
    } m_buffer;
    mutable uint32_t m_lengthAndWidth;
};

int32_t wideLength(const char16_t* text);
int32_t narrowLength(const char* text);
