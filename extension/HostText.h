#pragma once

#include <string>

struct IHostParameter;

// Text helpers around the host's 8-bit and UTF-16 texts (comparisons are in
// extension/base/TextCompare.h). Every helper accepts null pointers.
namespace HostText {

// Replaces the first occurrence of part; false (and text unchanged) when text
// or part is empty or part does not occur.
bool replaceFirstWide(std::u16string& text, const char16_t* part, const char16_t* replacement);

// Removes leading blanks; unless leadingOnly, every other blank as well.
void trimBlanks(std::string& text, bool leadingOnly);
void trimBlanks(std::u16string& text, bool leadingOnly);

// True when every UTF-16 unit is below 128 (also for null and empty texts).
bool isAscii(const char16_t* text);

// The parameter's value text; empty for a null parameter or a failed read.
std::u16string valueText(IHostParameter* parameter);

// The module's 8-bit form of a host text (the default code page) and back.
std::string toNarrow(const char16_t* text);
std::string toNarrow(const std::u16string& text);
std::u16string toWide(const char* text);

} // namespace HostText
