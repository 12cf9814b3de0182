/*
 * Sets up the registry entries of installed and previously seen keyboards for a test, along with a
 * keyboard file where none is named. The functions return void because ASSERT_TRUE leaves the
 * function when a key cannot be opened.
 */
#include "tests/support/installed_keyboard.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt::test {
namespace {

const std::string kProduct = "\\Software\\Quenderwick\\Zentyp\\6.0\\";

}  // namespace

void WriteInstalledKeyboard(const InstalledKeyboard& k) {
  std::string file = k.file.empty() ? "C:\\Keyboards\\" + k.name + ".ztx" : k.file;
  // "-" stands for no file: the registry value is still written, but empty.
  if (file == "-") file.clear();
  // Tests k.file because `file` already holds the default path; a file named by the caller is
  // recorded but not created.
  if (k.file.empty())
    WriteHostFile(
        HostPath(file),
        ZtxWriter()
            .LanguageID(k.language)
            .HotKey(k.hotkey)
            .Texts(k.keyboardName.empty() ? k.name + " keyboard" : k.keyboardName, "(c)", "")
            .Build());
  TRegistry reg;
  reg.SetRootKey(k.allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(kProduct + "Installed Keyboards\\" + k.name, true));
  reg.WriteString("zentyp file", file);
  reg.WriteString("zentyp keyboard id", "00000000");
  // The language is stored as eight hex digits, 0x409 as "00000409", but the hotkey below in
  // decimal.
  reg.WriteString("default language id", IntToHex(k.language, 8));
  reg.WriteString("zentyp default hotkey", std::to_string(k.hotkey));
  if (!k.package.empty()) reg.WriteString("package name", k.package);
}

void WriteSeenKeyboard(const std::string& name, const std::string& zentypID,
                       const std::string& hotkey) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kProduct + "Active Keyboards\\" + name, true));
  if (!zentypID.empty()) reg.WriteString("zentyp id", zentypID);
  reg.WriteString("zentyp active hotkey", hotkey);
}

}  // namespace zt::test
