#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zt {

// The export's own UTF-16 to UTF-8 conversion. It is deliberately not the platform's codec:
// it stops at U+0000 and at a broken high surrogate, and writes a lone low surrogate as its
// three bytes, so that what a key text holds reaches the page as the keyboard's author wrote it.
std::string WideStringToUTF8(std::u16string_view s);

// Takes the next code point off the front of `s`: 0 at the end, after a high surrogate that
// ends the text, or after a high surrogate whose partner is missing (the partner is consumed).
uint32_t NextCodePoint(std::u16string_view& s);

// The UTF-8 bytes of a code point; a high surrogate gives none.
std::string CodePointToUTF8(uint32_t c);

}  // namespace zt
