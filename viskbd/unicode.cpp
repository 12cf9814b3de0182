/*
 * Turns UTF-16 into UTF-8 by taking code points off the front of a view and appending each one's
 * bytes, until a 0 ends the loop.
 */
#include "viskbd/unicode.h"

namespace zt {

std::string WideStringToUTF8(std::u16string_view s) {
  std::string result;
  for (;;) {
    uint32_t c = NextCodePoint(s);
    if (c == 0) break;
    result += CodePointToUTF8(c);
  }
  return result;
}

uint32_t NextCodePoint(std::u16string_view& s) {
  if (s.empty()) return 0;
  uint32_t u = s.front();
  s.remove_prefix(1);
  if (u < 0xD800 || u >= 0xDC00) return u;
  if (s.empty()) return 0;
  uint32_t v = s.front();
  s.remove_prefix(1);
  // D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
  if (v >= 0xDC00 && v <= 0xDFFF) return ((u - 0xD800) << 10) + (v - 0xDC00) + 0x10000;
  return 0;
}

std::string CodePointToUTF8(uint32_t c) {
  if (c >= 0xD800 && c <= 0xDBFF) return {};
  static constexpr unsigned char kLeadMark[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
  int n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  std::string bytes(n, '\0');
  for (int i = n - 1; i >= 1; --i) {
    // Six bits go into each trailing byte, last byte first: U+20AC gives AC, then 82, leaving 2
    // for the lead E2.
    bytes[i] = static_cast<char>((c | 0x80) & 0xBF);
    c >>= 6;
  }
  bytes[0] = static_cast<char>(c | kLeadMark[n]);
  return bytes;
}

}  // namespace zt
