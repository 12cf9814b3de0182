#pragma once

#include <cstdint>

#include "platform/keyboard_layouts.h"

namespace zt {

// Language ids: primary language in the low 10 bits, sublanguage in the upper 6.
inline uint16_t PrimaryLangID(uint32_t LangID) {
  return static_cast<uint16_t>(LangID & 0x3FF);
}
inline uint16_t MakeLangID(uint32_t Primary, uint32_t Sub) {
  return static_cast<uint16_t>(Primary | (Sub << 10));
}

// The low word of the ids of the Windows layouts this product makes (n05FE, n >= 1; 000005FE
// is the shared unknown-language layout).
inline constexpr uint16_t kZentypLayoutLowWord = 0x05FE;

// True for the ids of the Windows layouts this product makes: low word 05FE.
inline bool IsUnknownLanguage(uint32_t ID) {
  return (ID & 0xFFFF) == kZentypLayoutLowWord;
}

// The "layout id" of the variant layout behind an input locale (high word F000 or above);
// 0 for any other.
inline uint32_t GetVariantLayoutID(HKL hkl) {
  uint32_t high = hkl >> 16;
  return (high & 0xF000) == 0xF000 ? (high & 0x0FFF) : 0;
}

// The layout id of the Windows layout behind an input locale.
uint32_t GetBaseLayoutID(HKL hkl);

// The layout id to use as base for a language: the language's own layout, else that of its
// primary language, else those of the user's default language; 0409 when none is installed,
// 0 when the machine has no layout key at all.
uint32_t FindBaseLayout(uint32_t LangID);

}  // namespace zt
