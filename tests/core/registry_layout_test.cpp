/*
 * Checks the conversions between numbers and the text held in registry values, in both directions.
 * The writers are compared with exact strings, while the readers get tables of good and bad input
 * in which an empty optional means refusal. The fallback readers are then given text that cannot
 * be read.
 */
#include "core/registry_layout.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(RegistryForms, WritersGiveTheStoredForm) {
  EXPECT_EQ(RegDecimalToStr(0), "0");
  EXPECT_EQ(RegDecimalToStr(262144 + 65), "262209");
  EXPECT_EQ(RegDecimalToStr(-1), "-1");
  EXPECT_EQ(RegHex8ToStr(0x105FE), "000105FE");
  // The top bit is set, so the value must be handled as unsigned to keep its eight digits.
  EXPECT_EQ(RegHex8ToStr(0xF0010409u), "F0010409");
  EXPECT_EQ(RegHex4ToStr(0xC1), "00C1");
  EXPECT_EQ(RegFlagToDword(true), 1u);
  EXPECT_TRUE(RegDwordToFlag(7));
  EXPECT_FALSE(RegDwordToFlag(0));
}

TEST(RegistryForms, ReadersTakeWhatOthersWroteAndRefuseTheRest) {
  struct Hex {
    const char* text;
    // No value means the text is refused as a whole: "12G4" does not give 0x12.
    std::optional<uint32_t> value;
  } hex[] = {{"000105FE", 0x105FE},    {"000105fe", 0x105FE}, {"5fe", 0x5FE},
             {"FFFFFFFF", 0xFFFFFFFF}, {"", std::nullopt},    {"123456789", std::nullopt},
             {"12G4", std::nullopt},   {"-1", std::nullopt},  {" 12", std::nullopt},
             {"0x12", std::nullopt}};
  for (const Hex& c : hex)
    EXPECT_EQ(RegStrToHex(c.text), c.value) << c.text;

  struct Dec {
    const char* text;
    std::optional<int32_t> value;
  } dec[] = {{"0", 0},
             {"131137", 131137},
             {"-5", -5},
             {"+5", 5},
             {"", std::nullopt},
             {"12a", std::nullopt},
             {"99999999999", std::nullopt},
             {"1.5", std::nullopt}};
  for (const Dec& c : dec)
    EXPECT_EQ(RegStrToDecimal(c.text), c.value) << c.text;
  // Unreadable text gives the caller's default instead of an empty optional.
  EXPECT_EQ(RegStrToHexDef("junk", 7), 7u);
  EXPECT_EQ(RegStrToDecimalDef("junk", -1), -1);
}

}  // namespace
}  // namespace zt
