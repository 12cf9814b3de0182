/*
 * Converts numbers to and from their registry text. The readers take a text whole or not at all,
 * so a partly numeric value yields nullopt instead of its leading digits.
 */
#include "core/registry_layout.h"

#include <charconv>

#include "platform/rtl.h"

namespace zt {

std::string RegDecimalToStr(int32_t value) {
  return IntToStr(value);
}

std::optional<int32_t> RegStrToDecimal(const std::string& text) {
  int32_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes a minus sign but no plus, so "+12" is read from the 1.
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value, 10);
  if (begin == end || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string RegHex8ToStr(uint32_t value) {
  return IntToHex(value, 8);
}

std::string RegHex4ToStr(uint32_t value) {
  return IntToHex(value & 0xFFFF, 4);
}

std::optional<uint32_t> RegStrToHex(const std::string& text) {
  // Eight digits fill 32 bits; longer texts are refused even when the extra digits are leading
  // zeros.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace zt
