#pragma once

#include <string>

namespace zt {

// Shell special-folder ids of the emulated machine.
enum : int {
  CSIDL_PROGRAMS = 2,
  CSIDL_FONTS = 20,
  CSIDL_COMMON_PROGRAMS = 23,
  CSIDL_APPDATA = 26,
  CSIDL_COMMON_APPDATA = 35,
  CSIDL_WINDOWS = 36,
  CSIDL_SYSTEM = 37,
  CSIDL_PROGRAM_FILES = 38,
};

// The Windows path of a special folder in the prefix's Windows XP layout, without a trailing
// backslash; '' for an id the emulated shell does not know.
std::string SpecialFolderPath(int csidl);
// The user's private temporary folder, with a trailing backslash.
std::string TempFolderPath();

// Creates the prefix's folders the first time a program runs on it. Safe to call again.
void EnsurePrefix();

// Creates `hostDir` and its parents with mode 0700 and checks that it belongs to this user
// and is not open to others; raises Exception otherwise. Used for the runtime folder.
void EnsurePrivateDir(const std::string& hostDir);

}  // namespace zt
