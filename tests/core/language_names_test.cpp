#include "core/language_names.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(LanguageNames, NamesKnownLanguagesAndSaysUnknownOtherwise) {
  struct Case {
    uint32_t id;
    const char* name;
  } cases[] = {
      {0, ""},
      {0x0407, "German (Germany)"},
      {0x0409, "English (United States)"},
      {0x00010407, "German (Germany)"},  // only the low word names the language
      {0x1234, "Unknown language (00001234)"},
      {0xFFFF, "Unknown language (0000FFFF)"},
      {0x00010000, "Unknown language (00010000)"},  // the neutral locale is no language
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetLanguageName(c.id), c.name) << std::hex << c.id;
}

}  // namespace
}  // namespace zt
