#pragma once

#include <string>

namespace zt {

// What a shell shortcut (.lnk) holds.
struct ShortcutInfo {
  std::string Target;
  std::string Arguments;
  std::string WorkingDir;
  std::string Description;
  std::string IconFile;
  int IconIndex = 0;
};

// Writes a shortcut file at `linkFile`, replacing one that is there. The file is UTF-8 text:
// the line "[Shortcut]", then the lines "Target=", "Arguments=", "WorkingDirectory=",
// "Description=", "IconFile=" and "IconIndex=" with their values, CR LF after each; in a value
// "%", CR, LF and NUL are written as "%25", "%0D", "%0A" and "%00". The folder is not created:
// a missing one gives ERROR_PATH_NOT_FOUND. False with the error on failure.
bool WriteShortcut(const std::string& linkFile, const ShortcutInfo& info);
// Reads a shortcut back; false (ERROR_BAD_FORMAT) for a file that is not one.
bool ReadShortcut(const std::string& linkFile, ShortcutInfo& info);
// Whether `linkFile` exists and is a shortcut.
bool ShortcutExists(const std::string& linkFile);

}  // namespace zt
