#pragma once

#include <string>

namespace zt {

// The fonts Windows knows are the values of one key below HKEY_LOCAL_MACHINE: the font's full
// name + " (TrueType)" = its file name in the Fonts folder.
inline constexpr const char* STrueTypeSuffix = " (TrueType)";

// The Fonts key of the running operating-system class: the NT key on NT 4, 2000 and XP, the
// Windows key on every other class.
const char* FontsKey();

// Adds the installed fonts (the Fonts folder's files named by the Fonts key) to this process,
// as Windows has them after a restart. Called once, before the first window of a run shows.
void LoadInstalledFonts();

}  // namespace zt
