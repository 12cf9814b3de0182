#include "core/str_token.h"

#include <gtest/gtest.h>

#include <vector>

namespace zt {
namespace {

TEST(StrTokenTest, TakesTokensOffTheFront) {
  struct Case {
    std::string s;
    std::string delimiters;
    std::vector<std::string> tokens;  // successive results until S is empty
  };
  const Case cases[] = {
      {"", "|", {}},
      {"US|KBDUS.DLL|00000409|1", "|", {"US", "KBDUS.DLL", "00000409", "1"}},
      // An empty field is skipped: what follows moves up one place.
      {"Name||00000409|0", "|", {"Name", "00000409", "0"}},
      {"||lead|trail||", "|", {"lead", "trail"}},
      {"|||", "|", {}},
      {"a, b,,c", ", ", {"a", "b", "c"}},
      {"no delimiter", "|", {"no delimiter"}},
      {"x|y", "", {"x|y"}},
  };
  for (const Case& c : cases) {
    std::string s = c.s;
    std::vector<std::string> got;
    for (int i = 0; i < 10 && !s.empty(); ++i)
      got.push_back(StrToken(s, c.delimiters));
    // Trailing delimiters leave nothing behind, and a spent S gives ''.
    if (!got.empty() && got.back().empty()) got.pop_back();
    EXPECT_EQ(got, c.tokens) << c.s;
    EXPECT_EQ(StrToken(s, c.delimiters), "") << c.s;
  }
}

TEST(StrTokenTest, LeavesTheRestAfterOneDelimiter) {
  std::string s = "a||b";
  EXPECT_EQ(StrToken(s, "|"), "a");
  EXPECT_EQ(s, "|b");
  EXPECT_EQ(StrToken(s, "|"), "b");
  EXPECT_EQ(s, "");
}

}  // namespace
}  // namespace zt
