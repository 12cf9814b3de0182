/*
 * Checks conversion between UTF-8 and UTF-16 in both directions. The plain converters always give
 * a result and put U+FFFD where the input is malformed, while IsValidUtf8 and Utf16ToUtf8Strict
 * report such input instead. The tables pin down how many replacement characters come out, not
 * merely that some do.
 */
#include "platform/utf.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
  // The characters take one, two, three and four bytes in UTF-8; the last of these, U+1D11E, needs
  // a surrogate pair in UTF-16.
  std::string text = "A é € 𝄞 \x7F";
  std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"A é € \U0001D11E \x7F");
  EXPECT_EQ(Utf16ToUtf8(wide), text);
  // The explicit length of 3 carries the text past its NUL, which must not end the conversion.
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(u"a\0b", 3)), std::string("a\0b", 3));
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharacters) {
  // In the fourth case the first D834 has no partner and is replaced, while the second pairs with
  // DD1E and survives.
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"\xD834", "\uFFFD"},
      {u"a\xDD1E", "a\uFFFD"},
      {u"\xD834x", "\uFFFDx"},
      {u"\xD834\xD834\xDD1E", "\uFFFD𝄞"},
      {u"\xDD1E\xD834", "\uFFFD\uFFFD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf16ToUtf8(c.in), c.out) << c.out;
}

TEST(Utf, MalformedUtf8BecomesOneReplacementPerMaximalSubpart) {
  // E2 82 is a proper start of a longer sequence, so both bytes give one U+FFFD. C0 can never
  // start a sequence, so C0 80 gives two. Literals are split before a letter because a hex escape
  // would otherwise swallow it.
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"\x80", u"\uFFFD"},
      {"\xFF"
       "a",
       u"\uFFFDa"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82", u"\uFFFD"},                            // cut short at the end
      {"\xF0\x9D\x84"
       "A",
       u"\uFFFDA"},  // cut short before a letter
      {"\xE2\x82\xAC\xE2", u"€\uFFFD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
}

TEST(Utf, StrictReadersRefuseWhatTheConvertersWouldMend) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {{"", true},
               {"plain", true},
               {"\xEF\xBF\xBD", true},  // U+FFFD itself is text
               {"\xF0\x9F\x98\x80", true},
               {"\xC0\xAF", false},          // overlong
               {"\xED\xA0\x80", false},      // encoded surrogate
               {"\xF4\x90\x80\x80", false},  // past U+10FFFF
               {"\xE2\x82", false},          // cut short
               {"\x80", false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
  EXPECT_EQ(Utf16ToUtf8Strict(u"a\U0001F600"), "a\xF0\x9F\x98\x80");
  // A surrogate without its partner gives nullopt here, where Utf16ToUtf8 would write U+FFFD.
  EXPECT_EQ(Utf16ToUtf8Strict(std::u16string(1, char16_t(0xD800))), std::nullopt);
  EXPECT_EQ(Utf16ToUtf8Strict(std::u16string(1, char16_t(0xDC00)) + u"x"), std::nullopt);
}

}  // namespace
}  // namespace zt
