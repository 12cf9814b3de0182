#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace zt {

// One argument of Format: an integer or a text.
class FormatArg {
 public:
  FormatArg(int v) : value_(int64_t{v}) {}
  FormatArg(long v) : value_(int64_t{v}) {}
  FormatArg(long long v) : value_(int64_t{v}) {}
  FormatArg(unsigned v) : value_(int64_t{v}) {}
  FormatArg(unsigned long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned long long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(const char* v) : value_(std::string(v)) {}
  FormatArg(std::string v) : value_(std::move(v)) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}

  const std::variant<int64_t, std::string>& Value() const { return value_; }

 private:
  std::variant<int64_t, std::string> value_;
};

// The runtime library's Format: "%s", "%d", "%u", "%x" (upper-case digits), "%%", with
// left-justification "-", width and precision ("%8.8x", "%.4d", "%*d" is not supported),
// and the indexed forms ("%0:s", "%1:d") that later plain specifiers continue from.
// Substitution happens in one pass: text taken from an argument is never scanned again.
// A specifier that does not fit its argument, or too few arguments, raises Exception with
// "Format '<format>' invalid or incompatible with argument".
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

std::string IntToStr(int64_t value);
// Upper-case hexadecimal, at least `digits` digits (more when the value needs them).
std::string IntToHex(int64_t value, int digits);
// Decimal, or hexadecimal with "$", "0x", "0X", "x" or "X" in front; an optional sign
// before either. Anything that does not parse as a whole, or overflows 32 bits, gives
// `defaultValue`.
int32_t StrToIntDef(std::string_view text, int32_t defaultValue);
// As StrToIntDef, raising Exception "'<text>' is not a valid integer value" instead.
int32_t StrToInt(std::string_view text);

// Trim strips leading and trailing characters up to and including the blank (control
// characters too); TrimLeft and TrimRight strip one side.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// ASCII-only case mapping and comparison, as the runtime library's LowerCase and SameText.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
// <0, 0, >0 as the strings compare without regard to ASCII case.
int CompareText(std::string_view a, std::string_view b);

}  // namespace zt
