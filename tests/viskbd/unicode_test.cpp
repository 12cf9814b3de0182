#include "viskbd/unicode.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

struct Utf8Case {
  std::u16string input;
  std::string expected;
};

TEST(WideStringToUTF8, ConvertsAndStopsWhereTheTextBreaks) {
  const Utf8Case cases[] = {
      {u"A", "\x41"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {std::u16string{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {std::u16string{u'x', 0xD83D}, "x"},       // a high surrogate at the end is lost
      {std::u16string{0xD83D, u'A', u'B'}, ""},  // its missing partner ends the text
      {std::u16string{u'a', 0xDC00, u'b'},
       "a\xED\xB0\x80"
       "b"},                                 // a lone low one is kept
      {std::u16string{u'a', 0, u'b'}, "a"},  // U+0000 ends the text
      {u"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WideStringToUTF8(c.input), c.expected);
}

TEST(CodePointToUTF8, LengthsAtTheirBoundaries) {
  EXPECT_EQ(CodePointToUTF8(0x7F), "\x7F");
  EXPECT_EQ(CodePointToUTF8(0x80), "\xC2\x80");
  EXPECT_EQ(CodePointToUTF8(0x7FF), "\xDF\xBF");
  EXPECT_EQ(CodePointToUTF8(0x800), "\xE0\xA0\x80");
  EXPECT_EQ(CodePointToUTF8(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(CodePointToUTF8(0x10FFFF), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(CodePointToUTF8(0xD800), "");
}

}  // namespace
}  // namespace zt
