#pragma once

#include <cstdint>
#include <cstring>

// Sixteen raw bytes of a class or interface identifier, in memory order.
using TUID = uint8_t[16];

// A class or interface identifier. The bytes keep the Windows GUID layout:
// the first 32-bit group and the two 16-bit groups little-endian, then the
// eight single bytes, so identifiers compare byte for byte with the host's.
class FUID {
public:
    constexpr FUID() : m_bytes{} {}

    // From the registry form {l-w1-w2-b0b1-b2b3b4b5b6b7}.
    constexpr FUID(uint32_t l, uint16_t w1, uint16_t w2,
                   uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                   uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
        : m_bytes{uint8_t(l), uint8_t(l >> 8), uint8_t(l >> 16), uint8_t(l >> 24),
                  uint8_t(w1), uint8_t(w1 >> 8), uint8_t(w2), uint8_t(w2 >> 8),
                  b0, b1, b2, b3, b4, b5, b6, b7}
    {
    }

    // From the sixteen bytes in memory order.
    constexpr explicit FUID(const uint8_t (&bytes)[16]) : m_bytes{}
    {
        for (int i = 0; i < 16; ++i)
            m_bytes[i] = bytes[i];
    }

    virtual ~FUID() = default;

    static FUID fromBytes(const uint8_t* bytes)
    {
        FUID id;
        if (bytes)
            std::memcpy(id.m_bytes, bytes, sizeof id.m_bytes);
        return id;
    }

    const uint8_t* data() const { return m_bytes; }

    bool equals(const uint8_t* bytes) const
    {
        return bytes && std::memcmp(m_bytes, bytes, sizeof m_bytes) == 0;
    }
    bool operator==(const FUID& other) const { return equals(other.m_bytes); }
    bool operator!=(const FUID& other) const { return !equals(other.m_bytes); }

private:
    uint8_t m_bytes[16];
};
