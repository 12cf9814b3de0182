#pragma once

#include <string>

namespace zt {

inline constexpr const char* SZentypMessageCaption = "Quenderwick Zentyp";

// The product's own warning box: its caption, the exclamation icon, an OK button.
void ShowZentypMessage(const std::string& text);

}  // namespace zt
