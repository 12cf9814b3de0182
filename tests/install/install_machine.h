#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/registry_layout.h"
#include "core/system_services.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_form_loader.h"
#include "tests/support/scripted_prompter.h"

namespace zt::test {

inline const std::string kAllUsersRoot =
    "C:\\Documents and Settings\\All Users\\Application Data\\Quenderwick\\Zentyp\\Keyboard\\";
inline const std::string kUserRoot =
    "C:\\Documents and Settings\\tester\\Application Data\\Quenderwick\\Zentyp\\Keyboard\\";

// The keys the installers write under, each ready for a subkey's name; a keyboard's uninstall
// entry is the last one followed by the keyboard's name.
inline const std::string kKeyboards =
    std::string(regnames::SRegKey_Zentyp60) + "\\Installed Keyboards\\";
inline const std::string kPackages =
    std::string(regnames::SRegKey_Zentyp60) + "\\Installed Packages\\";
inline const std::string kLayouts = std::string(regnames::SRegKey_KeyboardLayouts) + "\\";
inline const std::string kKeyboardUninstall =
    std::string(regnames::SRegKey_Uninstall) + "\\Zentyp Keyboard ";

// A machine with the product registered (its key, root and the layouts key), a scripted
// prompter and form loader, and the helpers the install tests read and write state with.
// Tests take it as a fixture (InstallTest) or make one per case of a table.
class InstallMachine {
 public:
  InstallMachine();
  ~InstallMachine();

  void BecomeUser();
  // Writes a compiled keyboard file of that name at a Windows path.
  void WriteKeyboard(const std::string& windowsPath, const std::string& name = "Test keyboard");
  void WriteFile(const std::string& windowsPath, const std::string& bytes);
  bool Exists(const std::string& windowsPath);

  // A value as text ("<none>" when missing), and whether a key exists.
  static std::string Value(HKEY root, const std::string& key, const std::string& name);
  static bool KeyExists(HKEY root, const std::string& key);
  static void SetValue(HKEY root, const std::string& key, const std::string& name,
                       const std::string& value);
  // The names of the values of a key in creation order, joined by ",".
  static std::string ValueNames(HKEY root, const std::string& key);

  ScopedPlatform machine_;
  ScriptedPrompter& prompts_;
  ScriptedFormLoader& forms_;
};

class InstallTest : public ::testing::Test, public InstallMachine {};

// The Z: form of a Windows path on drive C:, as a user may name it.
std::string ThroughDriveZ(const std::string& windowsPath);

}  // namespace zt::test
