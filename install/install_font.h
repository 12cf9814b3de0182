#pragma once

#include <string>

#include "platform/classes.h"

namespace zt {

// Installs one font file of a package into the Fonts folder and registers it with Windows:
// true when this call added the font. A file that is not a TrueType or OpenType font raises
// "Invalid TrueType Font File". Its three failure messages are shown also in silent installs.
bool InstallFont(const std::string& fontFile);

// A package's record of its fonts: the INI file "fonts.inf" in the package's folder, one
// entry per font of its [Files] list in [UninstallFonts], "True" when its install added the
// font (the package uninstall removes only those) and "False" when it did not.
inline constexpr const char* SFontsInf = "fonts.inf";
inline constexpr const char* SUninstallFontsSection = "UninstallFonts";

// The [UninstallFonts] entries ("name=value") of the installed package of that name; empty
// when there is none. A reinstall reads them before its replace check uninstalls the older
// install, which keeps the fonts and deletes the record.
TStringList ReadInstalledFontRecord(const std::string& packageName);

// Installs the font `listedName` (its [Files] name) of the package in `packageDir`: true when
// its entry is to say "True". That is when this call added the font, and also when the font's
// file was in the Fonts folder already because the older install added it (its entry in
// `earlier` said "True"): else a reinstall would make the font permanent.
bool InstallPackageFont(const std::string& packageDir, const std::string& listedName,
                        const TStringList& earlier);

}  // namespace zt
