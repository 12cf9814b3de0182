#pragma once

#include <cstdint>
#include <string>

namespace zt {

// The English name of a Windows language ("German (Germany)" for 0x0407), taken from the low
// 16 bits of LanguageID; '' for 0; "Unknown language (XXXXXXXX)" with the whole id when the
// system knows no name for it.
std::string GetLanguageName(uint32_t LanguageID);

}  // namespace zt
