#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zt {

// Conversions between the program's UTF-8 text and the UTF-16 that Windows files and APIs
// hold. Neither raises: whatever cannot be converted (an unpaired surrogate, a malformed or
// overlong UTF-8 sequence, an encoded surrogate, a value above U+10FFFF) becomes U+FFFD, so
// text from outside files always comes through as valid text.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// For readers that must refuse bad text rather than mend it.
bool IsValidUtf8(std::string_view text);  // no overlong forms, surrogates, or values past U+10FFFF
std::optional<std::string> Utf16ToUtf8Strict(std::u16string_view text);  // nullopt: lone surrogate
// The characters (code points) of UTF-8 text, and the bytes its first `chars` characters take.
size_t Utf8CharCount(std::string_view text);
size_t Utf8PrefixBytes(std::string_view text, size_t chars);
// Appends one code point (at most U+10FFFF, not a surrogate) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace zt
