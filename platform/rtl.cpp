/*
 * Turns numbers into text and back, fills in format strings, and trims, folds and compares
 * strings, giving case to ASCII letters alone. Format walks its template once, choosing an
 * argument for a specifier, rendering it and padding the result into the output. Digits renders
 * the numbers for Format, IntToStr and IntToHex, while StrToInt rests on StrToIntDef and SameText
 * on CompareText. No state survives a call; text that does not parse either raises Exception or
 * yields the caller's default.
 */
#include "platform/rtl.h"

#include <charconv>
#include <limits>
#include <vector>

#include "platform/exception.h"

namespace zt {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
bool IsBlank(char c) {
  // The cast matters where char is signed: a byte of 0x80 or above, as in UTF-8 text, would be
  // negative there and count as blank.
  return static_cast<unsigned char>(c) <= ' ';
}

[[noreturn]] void FormatError(std::string_view format) {
  throw Exception("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

std::string Pad(std::string text, int width, bool left) {
  if (width > 0 && static_cast<int>(text.size()) < width) {
    std::string fill(width - text.size(), ' ');
    text = left ? text + fill : fill + text;
  }
  return text;
}

std::string Digits(uint64_t value, int base) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  // The body runs once even for zero, so 0 gives "0" and not an empty string.
  do {
    s.insert(s.begin(), digits[value % base]);
    value /= base;
  } while (value);
  return s;
}

}  // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  std::vector<const FormatArg*> list;
  for (const FormatArg& arg : args)
    list.push_back(&arg);
  std::string out;
  size_t next = 0;  // the argument a plain specifier takes
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) FormatError(format);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // [index ":"] ["-"] [width] ["." precision] type
    auto number = [&](size_t& pos, int& value) {
      // Advances `pos` past the digits it reads. With none it returns false but still sets `value`
      // to 0, so "%.s" has precision 0 and prints nothing.
      size_t start = pos;
      value = 0;
      while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
        value = value * 10 + (format[pos] - '0');
        // Checked at each digit, so `value` never exceeds 4096 * 10 + 9 and the int cannot
        // overflow on a long run of digits.
        if (value > 4096) FormatError(format);
        ++pos;
      }
      return pos > start;
    };
    int value = 0;
    // Looks ahead on a copy, because digits are an index only when ":" follows. In "%8.8x" the
    // first 8 meets "." instead, `i` stays put and the 8 is read again as the width.
    size_t pos = i;
    if (number(pos, value) && pos < format.size() && format[pos] == ':') {
      next = static_cast<size_t>(value);
      i = pos + 1;
    }
    bool left = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0, precision = -1;
    number(i, width);
    if (i < format.size() && format[i] == '.') {
      ++i;
      number(i, precision);
    }
    if (i >= format.size()) FormatError(format);
    char type = Lower(format[i]);
    // Covers an index past the end as well as too few arguments. After "%1:d" a plain specifier
    // takes argument 2; surplus arguments are ignored.
    if (next >= list.size()) FormatError(format);
    const auto& arg = list[next++]->Value();
    std::string text;
    if (type == 's') {
      if (!std::holds_alternative<std::string>(arg)) FormatError(format);
      text = std::get<std::string>(arg);
      if (precision >= 0 && static_cast<int>(text.size()) > precision) text.resize(precision);
    } else if (type == 'd' || type == 'u' || type == 'x') {
      if (!std::holds_alternative<int64_t>(arg)) FormatError(format);
      int64_t v = std::get<int64_t>(arg);
      bool negative = false;
      uint64_t magnitude;
      if (type == 'x' || type == 'u') {
        // Hexadecimal and unsigned print the bits of a 32-bit value, as the runtime library
        // does for its Integer arguments; wider values print whole.
        magnitude = (v < 0 && v >= std::numeric_limits<int32_t>::min()) ? static_cast<uint32_t>(v)
                                                                        : static_cast<uint64_t>(v);
      } else {
        negative = v < 0;
        // Negating in unsigned arithmetic keeps the lowest int64_t defined, since its magnitude
        // does not fit the signed type.
        magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      }
      text = Digits(magnitude, type == 'x' ? 16 : 10);
      // Zeros go in before the sign, so precision counts digits only: -7 under "%8.4d" becomes
      // "0007", then "-0007", and Pad adds three spaces in front.
      if (precision >= 0 && static_cast<int>(text.size()) < precision)
        text.insert(0, precision - text.size(), '0');
      if (negative) text.insert(text.begin(), '-');
    } else {
      FormatError(format);
    }
    out += Pad(std::move(text), width, left);
  }
  return out;
}

std::string IntToStr(int64_t value) {
  return value < 0 ? "-" + Digits(0 - static_cast<uint64_t>(value), 10)
                   : Digits(static_cast<uint64_t>(value), 10);
}

std::string IntToHex(int64_t value, int digits) {
  // Negative values show all 64 bits: -1 gives sixteen F digits whatever `digits` asks for, unlike
  // "%x" in Format, which gives eight.
  std::string s = Digits(static_cast<uint64_t>(value), 16);
  if (digits > 0 && static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
  return s;
}

int32_t StrToIntDef(std::string_view text, int32_t defaultValue) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (!s.empty() && (s.front() == 'x' || s.front() == 'X')) {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return defaultValue;
  uint64_t magnitude = 0;
  // Parsing into an unsigned type makes from_chars refuse a second sign, as in "--5" or "$-5". The
  // `end` test refuses trailing characters, blanks included.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || end != s.data() + s.size()) return defaultValue;
  if (base == 16) {
    // Hexadecimal text names the bits of a 32-bit value: FFFFFFFF is -1.
    if (magnitude > 0xFFFFFFFFull) return defaultValue;
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  // The negative range reaches one further: "-2147483648" is accepted, "2147483648" gives the
  // default.
  if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull) return defaultValue;
  return negative ? static_cast<int32_t>(0 - magnitude) : static_cast<int32_t>(magnitude);
}

int32_t StrToInt(std::string_view text) {
  // Text that parses gives the same number whatever the default, so differing results can only
  // mean failure: "1" gives 1 and 1, "abc" gives 0 and 1.
  int32_t a = StrToIntDef(text, 0), b = StrToIntDef(text, 1);
  if (a != b) throw Exception("'" + std::string(text) + "' is not a valid integer value");
  return a;
}

std::string TrimLeft(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start]))
    ++start;
  return std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1]))
    --end;
  return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text) {
  return TrimLeft(TrimRight(text));
}

std::string LowerCase(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    c = Lower(c);
  return s;
}

std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    c = Upper(c);
  return s;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, bytes above 0x7F sort after ASCII. Folding to lower case puts "_" (95)
    // before the letters, which start at 97.
    unsigned char x = static_cast<unsigned char>(Lower(a[i]));
    unsigned char y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal beginnings the shorter string sorts first: "ab" before "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

}  // namespace zt
