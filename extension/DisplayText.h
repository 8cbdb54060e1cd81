#pragma once

#include <string>

struct IHostContext;

// Turns the host's texts into what the keyboard's display can show and the
// user recognises: English words in any host language, infinity without its
// sign character, and the equaliser's band names spelled alike.
namespace DisplayText {

// For value fields.
void normalizeValueText(IHostContext* host, std::u16string& text);

// For quick-control names.
void normalizeName(IHostContext* host, std::u16string& text);

} // namespace DisplayText
