#pragma once

#include <cstdint>
#include <string>

namespace zt::test {

// An installed keyboard as the installer leaves it in the registry, with a valid keyboard
// file written by ZtxWriter (named "<name> keyboard") unless `file` names another.
struct InstalledKeyboard {
  std::string name;
  bool allUsers = false;
  uint32_t language = 0;
  uint32_t hotkey = 0;
  std::string package;
  std::string file;          // '' for a file named after the keyboard; "-" for none
  std::string keyboardName;  // '' for "<name> keyboard"
};
void WriteInstalledKeyboard(const InstalledKeyboard& k);

// The user's active entry of a keyboard seen before ("zentyp id" left out when empty).
void WriteSeenKeyboard(const std::string& name, const std::string& zentypID,
                       const std::string& hotkey);

}  // namespace zt::test
