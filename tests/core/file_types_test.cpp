/*
 * Checks how a file name decides a file's type, short name and registry key, and how those keys
 * answer whether something is installed. The name tests work on plain strings and need no machine.
 * The registry tests first create a ScopedPlatform, fill it through MakeKey and then query it.
 * Both sides build key paths from the short name, so "Both" and "C:\x\Both.ztx" lead to the same
 * key.
 */
#include "core/file_types.h"

#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// The four characters of ".ztp" are too few, while "a.ZTP" has five and passes. The extension must
// end the whole name, so "a.ztp.bak" and a folder called "a.ztn" do not count.
TEST(FileTypes, ExtensionTestsNeedFiveCharactersAndIgnoreCase) {
  struct Case {
    bool (*test)(const std::string&);
    const char* name;
    bool expected;
  } cases[] = {
      {IsZTPFile, ".ztp", false},         {IsZTPFile, "a.ZTP", true},
      {IsZTPFile, "a.ztp.bak", false},    {IsZTXFile, "C:\\K\\Greek.Ztx", true},
      {IsZTXFile, "Greek.ztp", false},    {IsZVKFile, "x.zvk", true},
      {IsZTAFile, "x.ZTA", true},         {IsZTAFile, ".zta", false},
      {IsZTNFile, "Greek.ZTN", true},     {IsZTNFile, ".ztn", false},
      {IsZTNFile, "C:\\a.ztn\\b", false}, {IsZPSFile, "Pkg.zps", true},
      {IsZPSFile, "Pkg.zps.txt", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.test(c.name), c.expected) << c.name;
}

// Names without an extension or with an unlisted one are ftOther. So is "C:\dir.ztx\file", where
// the dot belongs to the folder.
TEST(FileTypes, TypeFromFileName) {
  struct Case {
    const char* name;
    TZTFileType type;
  } cases[] = {
      {"Readme.TXT", ftOther},
      {"NoExtension", ftOther},
      {"Font.TTC", ftFont},
      {"a.otf", ftFont},
      {"a.fon", ftFont},
      {"C:\\x\\a.ttf", ftFont},
      {"k.ztn", ftZentypSource},
      {"p.zps", ftPackageSource},
      {"k.ZTX", ftZentypFile},
      {"p.ztp", ftPackageFile},
      {"v.zvk", ftVirtualKeyboard},
      {"a.zta", ftAddinFile},
      {"C:\\dir.ztx\\file", ftOther},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetFileTypeFromFileName(c.name), c.type) << c.name;
}

// A matching extension takes the folder away with it; a name with another extension comes back
// whole, path included. Only the last extension is cut, so "My.Pack.ztp" keeps its inner dot.
TEST(FileTypes, ShortNamesStripOnlyKeyboardAndPackageFiles) {
  EXPECT_EQ(GetShortKeyboardName("C:\\Kbd\\Greek.ZTX"), "Greek");
  EXPECT_EQ(GetShortKeyboardName("Greek"), "Greek");
  EXPECT_EQ(GetShortKeyboardName("C:\\Kbd\\Greek.txt"), "C:\\Kbd\\Greek.txt");
  EXPECT_EQ(GetShortPackageName("C:\\X\\My.Pack.ztp"), "My.Pack");
  EXPECT_EQ(GetShortPackageName(""), "");
}

TEST(FileTypes, KeyPathsUseTheShortName) {
  EXPECT_EQ(GetInstalledKeyboardRegKey("C:\\Kbd\\Greek.ztx"),
            "Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards\\Greek");
  EXPECT_EQ(GetInstalledPackageRegKey("Greek.ztp"),
            "Software\\Quenderwick\\Zentyp\\6.0\\Installed Packages\\Greek");
  EXPECT_EQ(GetActiveKeyboardRegKey("Greek"),
            "Software\\Quenderwick\\Zentyp\\6.0\\Active Keyboards\\Greek");
}

// Creates the key if it is missing. With the default null value name nothing is written and data
// is ignored, which is enough for the installed checks, as they go by the key's existence.
void MakeKey(HKEY root, const std::string& key, const char* value = nullptr,
             const std::string& data = "") {
  TRegistry reg;
  reg.SetRootKey(root);
  ASSERT_TRUE(reg.OpenKey(key, true));
  if (value) reg.WriteString(value, data);
}

TEST(FileTypes, InstalledLooksInMachineThenUser) {
  test::ScopedPlatform machine;
  MakeKey(HKEY_LOCAL_MACHINE, GetInstalledKeyboardRegKey("Both"));
  MakeKey(HKEY_CURRENT_USER, GetInstalledKeyboardRegKey("Both"));
  MakeKey(HKEY_CURRENT_USER, GetInstalledKeyboardRegKey("Mine"));
  MakeKey(HKEY_CURRENT_USER, GetInstalledPackageRegKey("Pkg"));
  bool inHKLM = true;
  EXPECT_TRUE(IsKeyboardInstalled("C:\\x\\Both.ztx", inHKLM));
  EXPECT_TRUE(inHKLM);
  EXPECT_TRUE(IsKeyboardInstalled("Mine", inHKLM));
  EXPECT_FALSE(inHKLM);
  // Set back to true so that the false after the failed lookup shows that the flag is written even
  // when nothing is found.
  inHKLM = true;
  EXPECT_FALSE(IsKeyboardInstalled("Nobody", inHKLM));
  EXPECT_FALSE(inHKLM);
  EXPECT_TRUE(IsPackageInstalled("Pkg.ztp", inHKLM));
  EXPECT_FALSE(inHKLM);
  // "Mine" exists as a keyboard only; keyboards and packages are looked up under separate keys.
  EXPECT_FALSE(IsPackageInstalled("Mine", inHKLM));
}

TEST(FileTypes, PackageNameOfAKeyboard) {
  test::ScopedPlatform machine;
  MakeKey(HKEY_LOCAL_MACHINE, GetInstalledKeyboardRegKey("Member"), regnames::SRegValue_PackageName,
          "Pkg");
  MakeKey(HKEY_CURRENT_USER, GetInstalledKeyboardRegKey("Alone"));
  // The stale text shows that the output is cleared on failure. A keyboard without a package value
  // and a keyboard that is not installed give the same answer: false and an empty name.
  std::string package = "stale";
  EXPECT_TRUE(GetKeyboardPackageName("Member.ztx", package));
  EXPECT_EQ(package, "Pkg");
  EXPECT_FALSE(GetKeyboardPackageName("Alone", package));
  EXPECT_EQ(package, "");
  package = "stale";
  EXPECT_FALSE(GetKeyboardPackageName("Missing", package));
  EXPECT_EQ(package, "");
}

TEST(FileTypes, ReadUserOption) {
  test::ScopedPlatform machine;
  // No key exists yet, and this reads as an empty option rather than an error.
  EXPECT_EQ(ReadUserOption("debug"), "");
  MakeKey(HKEY_CURRENT_USER, regnames::SRegKey_Zentyp60, "underlying layout", "00000409");
  EXPECT_EQ(ReadUserOption("underlying layout"), "00000409");
  EXPECT_EQ(ReadUserOption("missing"), "");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, false));
  // A value that is not a string reads as empty, just like a missing one.
  reg.WriteInteger("number", 3);
  EXPECT_EQ(ReadUserOption("number"), "");
}

}  // namespace
}  // namespace zt
