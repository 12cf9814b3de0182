/*
 * Holds string formatting, number parsing, case handling and the string list to fixed results. The
 * tests share no state, so each can run alone. Bad formats and failed conversions must raise
 * Exception, while StrToIntDef returns its default instead.
 */
#include "platform/rtl.h"

#include <gtest/gtest.h>

#include "platform/classes.h"
#include "platform/exception.h"

namespace zt {
namespace {

TEST(Format, SpecifiersAsTheRuntimeLibraryHasThem) {
  EXPECT_EQ(Format("%s-%d", {"a", 12}), "a-12");
  // Precision pads with zeros: 0x5FE has three digits, so five zeros are added to make eight.
  EXPECT_EQ(Format("%8.8x", {0x5FE}), "000005FE");
  // A negative number is shown as its 32-bit pattern, so -1 gives eight F digits.
  EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
  EXPECT_EQ(Format("%.4d|%5d|%-5d|", {7, 42, 42}), "0007|   42|42   |");
  EXPECT_EQ(Format("%.3s", {"abcdef"}), "abc");
  EXPECT_EQ(Format("100%%", {}), "100%");
  EXPECT_EQ(Format("%d", {-2147483648LL}), "-2147483648");
  // Indexed forms, and plain specifiers going on from the last index.
  EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b", "c"}), "b a b");
}

TEST(Format, SubstitutesInOnePass) {
  // Inserted text is not scanned again: the "%1:s" that comes from argument 0 stays as it is.
  EXPECT_EQ(Format("%0:s and %1:s", {"%1:s", "x"}), "%1:s and x");
  EXPECT_EQ(Format("%s", {"%d"}), "%d");
}

TEST(Format, RefusesWhatDoesNotFit) {
  // With one string argument, these fail on a wrong type, a missing second argument, an unknown
  // letter, and twice on a specifier that ends before its letter.
  for (auto bad : {"%d", "%s %s", "%q", "%", "%5"})
    EXPECT_THROW(Format(bad, {"x"}), Exception) << bad;
  EXPECT_THROW(Format("%s", {3}), Exception);
  EXPECT_THROW(Format("%d", {"3"}), Exception);
}

TEST(Numbers, IntToHexAndStrToIntDef) {
  EXPECT_EQ(IntToHex(0xC1, 4), "00C1");
  EXPECT_EQ(IntToHex(0x12345, 4), "12345");
  EXPECT_EQ(IntToStr(-5), "-5");
  // The value -99 marks a refusal. Hex may fill all 32 bits, so $FFFFFFFF wraps to -1, but decimal
  // 2147483648 is refused. A leading space is accepted, a trailing one is not.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12},          {"-12", -12}, {"$1F", 31},       {"0x1f", 31},
               {"X10", 16},         {"x10", 16},  {"$FFFFFFFF", -1}, {"2147483647", 2147483647},
               {"2147483648", -99}, {"", -99},    {"12a", -99},      {"$", -99},
               {"1 ", -99},         {" 7", 7},    {"0x", -99},       {"$100000000", -99}};
  for (const Case& c : cases)
    EXPECT_EQ(StrToIntDef(c.text, -99), c.value) << c.text;
  EXPECT_THROW(StrToInt("z"), Exception);
}

TEST(Text, TrimAndCase) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(LowerCase("-ZVK\xC3\x89"), "-zvk\xC3\x89");  // ASCII only: É stays
  EXPECT_EQ(UpperCase("greek.ztx"), "GREEK.ZTX");
  EXPECT_TRUE(SameText("Installed Keyboards", "installed KEYBOARDS"));
  EXPECT_FALSE(SameText("a", "ab"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
}

TEST(StringList, FindsWithoutRegardToCaseAndReadsNameValueLines) {
  TStringList list{"Zeta", "alpha", "key=value", "Key=second"};
  EXPECT_EQ(list.IndexOf("ZETA"), 0);
  EXPECT_EQ(list.IndexOf("none"), -1);
  // Two names match KEY; the earlier line wins.
  EXPECT_EQ(list.Values("KEY"), "value");
  EXPECT_EQ(list.Names(3), "Key");
  // By byte value "Key=second" would come first, so alpha in front shows that sorting ignores
  // case.
  list.Sort();
  EXPECT_EQ(list[0], "alpha");
}

}  // namespace
}  // namespace zt
