#pragma once

#include <string>

namespace zt {

// Installs one font file of a package into the Fonts folder and registers it with Windows:
// true when this call added the font. A file that is not a TrueType or OpenType font raises
// "Invalid TrueType Font File". Its three failure messages are shown also in silent installs.
bool InstallFont(const std::string& fontFile);

}  // namespace zt
