#pragma once

#include <string>
#include <string_view>

namespace zt {

// Conversions between the program's UTF-8 text and the UTF-16 that Windows files and APIs
// hold. Neither raises: whatever cannot be converted (an unpaired surrogate, a malformed or
// overlong UTF-8 sequence, an encoded surrogate, a value above U+10FFFF) becomes U+FFFD, so
// text from outside files always comes through as valid text.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace zt
