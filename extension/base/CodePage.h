#pragma once

#include <cstdint>
#include <string>

// Conversion between 8-bit text in a Windows code page and UTF-16. Code page
// 0 is the system's ANSI code page (Windows-1252 where Windows is absent);
// 1252 and 65001 (UTF-8) are known everywhere.

// False when a byte sequence is not valid in the code page or the code page is
// unknown.
bool narrowToWide(const char* text, int32_t length, uint32_t codePage, std::u16string& out);
// Characters the code page lacks become '?'; false only for an unknown code page.
bool wideToNarrow(const char16_t* text, int32_t length, uint32_t codePage, std::string& out);
