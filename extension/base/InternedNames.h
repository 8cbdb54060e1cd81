#pragma once

// The UTF-16 copy of an 8-bit text, made on the first request for that text's
// address and kept until the module is unloaded; later requests for the same
// address return the same pointer. Each character is widened to 16 bits.
const char16_t* internName(const char* text);
