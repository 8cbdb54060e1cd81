#pragma once

#include <cstdint>

// Null-safe comparisons of 8-bit and UTF-16 texts. Ignoring case folds the
// ASCII letters only. A null argument gives false (or 0).

bool equalsText(const char* a, const char* b, bool ignoreCase);
// True when text contains part.
bool containsText(const char* text, const char* part, bool ignoreCase);
bool equalsWide(const char16_t* a, const char16_t* b, bool ignoreCase);
bool containsWide(const char16_t* text, const char16_t* part, bool ignoreCase);

// The number formed by the text's leading characters, read like the C
// library's conversion (leading blanks, a sign, digits; hexadecimal with or
// without 0x); 0 when there is none. Values beyond 32 bits are clamped.
int32_t parseInteger(const char16_t* text, bool hexadecimal);

// True when the first length bytes of message equal header.
bool hasHeader(const uint8_t* header, const uint8_t* message, int32_t length);
