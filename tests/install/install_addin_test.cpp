/*
 * Checks three functions against real add-in libraries: installing an add-in, asking a single
 * add-in whether it wants to be registered, and asking the same of the first add-in inside a
 * package archive. Each library's bytes are written under a Windows path of a simulated machine,
 * and the code under test is then given that path. Outcomes are read back from the return value,
 * the registry, the temporary folder and the recorded prompts.
 */
#include "install/install_addin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/registry_layout.h"
#include "platform/paths.h"
#include "platform/temp_files.h"
#include "tests/install/install_machine.h"
#include "tests/support/zip_writer.h"

namespace zt {
namespace {

using test::InstallTest;

// An add-in's own key lies below this one and is named after its file without the extension:
// C:\Pkg\addin_one.zta has the key addin_one.
const std::string kAddins = std::string(regnames::SRegKey_Zentyp60) + "\\Add-ins";

// The add-ins of the tests' build (none: no exports; zero, one: every export answers so), or
// text that no machine loads.
std::string AddinBytes(const std::string& variant) {
  if (variant == "text") return "MZ not a library for this machine";
  return test::ReadHostFile(std::string(ZT_TEST_ADDIN_DIR) + "/addin_" + variant + ".zta");
}

// Throws instead of answering if the folder itself is missing, so it also relies on the code under
// test leaving that folder in place.
bool TempFolderIsEmpty() {
  return std::filesystem::is_empty(HostPath(GetTempPath()));
}

TEST_F(InstallTest, InstallAddinRegistersAndRecordsThePackageItCameWith) {
  const struct Case {
    const char* variant;  // "missing": no file
    TInstallFlags flags;
    std::optional<HKEY> ownKey;  // where the add-in's own key is; none: it made none
    TInstallStatus status;
  } cases[] = {
      {"missing", 0, std::nullopt, isFailed},
      {"text", 0, std::nullopt, isFailed},
      {"none", 0, std::nullopt, isFailed},
      {"zero", ifSilent | ifInPackage, HKEY_CURRENT_USER, isFailed},
      {"one", 0, std::nullopt, isInstalled},
      {"one", ifSilent | ifInPackage, std::nullopt, isFailed},
      {"one", ifSilent | ifInPackage, HKEY_CURRENT_USER, isInstalled},
      {"one", ifSilent | ifInPackage, HKEY_LOCAL_MACHINE, isInstalled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.variant << " " << int(c.flags) << " " << c.ownKey.has_value());
    test::InstallMachine m;
    const std::string file = std::string("C:\\Pkg\\addin_") + c.variant + ".zta";
    if (std::string(c.variant) != "missing") m.WriteFile(file, AddinBytes(c.variant));
    const std::string key = kAddins + "\\addin_" + c.variant;
    // The test puts the add-in's own key in place before the call. Within a package that key
    // decides the result: the same library "one" is isFailed without it and isInstalled with it.
    if (c.ownKey) m.SetValue(*c.ownKey, key, "addin file name", file);
    EXPECT_EQ(InstallAddin(file, "Pkg", c.flags), c.status);
    // Both roots are read, so a package name written under the wrong one is caught. An empty
    // ownKey equals neither root; the "one" case with flags 0 therefore expects isInstalled and
    // yet no record.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
      EXPECT_EQ(m.Value(root, key, "addin package"),
                c.status == isInstalled && root == c.ownKey ? "Pkg" : "<none>");
    // Holds for the failing cases without ifSilent too: InstallAddin reports by status alone and
    // leaves messages to its caller.
    EXPECT_TRUE(m.prompts_.Texts().empty());
  }
}

TEST_F(InstallTest, AddinShouldRegisterAsksTheAddin) {
  // A library that loads but lacks the export counts as a yes; a file that cannot be loaded counts
  // as a no.
  const std::pair<const char*, bool> cases[] = {
      {"none", true}, {"zero", false}, {"one", true}, {"text", false}};
  for (const auto& [variant, answer] : cases) {
    const std::string file = std::string("C:\\Addins\\") + variant + ".zta";
    WriteFile(file, AddinBytes(variant));
    EXPECT_EQ(AddinShouldRegister(file), answer) << variant;
  }
  EXPECT_FALSE(AddinShouldRegister("C:\\Addins\\missing.zta"));
}

TEST_F(InstallTest, PackageAddinShouldRegisterAsksTheFirstAddinOfThePackageOnly) {
  // Where an archive holds two add-ins, the second would give the opposite answer, so asking the
  // wrong one changes the result. The entry dir/first.ZTA also shows that subfolders and
  // upper-case extensions count.
  const struct Case {
    const char* what;
    std::string archive;
    bool answer;
  } cases[] = {
      {"no add-in", test::ZipWriter().Stored("ztp.inf", "").Stored("a.txt", "a").Build(), true},
      {"the first says no",
       test::ZipWriter()
           .Stored("ztp.inf", "")
           .Deflated("dir/first.ZTA", AddinBytes("zero"))
           .Deflated("second.zta", AddinBytes("one"))
           .Build(),
       false},
      {"the first says yes",
       test::ZipWriter()
           .Deflated("first.zta", AddinBytes("one"))
           .Deflated("second.zta", AddinBytes("zero"))
           .Build(),
       true},
      {"the first has no such export",
       test::ZipWriter().Deflated("a.zta", AddinBytes("none")).Build(), true},
      {"the first cannot be unpacked",
       test::ZipWriter()
           .Add({.name = "a.zta", .data = "x", .recordedCrc = 9})
           .Deflated("b.zta", AddinBytes("one"))
           .Build(),
       false},
      {"not an archive", "plain text", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("C:\\in\\p.ztp", c.archive);
    EXPECT_EQ(PackageAddinShouldRegister("C:\\in\\p.ztp"), c.answer);
    // The unpacked copy has to be gone after each case, including those where unpacking or loading
    // fails.
    EXPECT_TRUE(TempFolderIsEmpty());
  }
  EXPECT_FALSE(PackageAddinShouldRegister("C:\\in\\missing.ztp"));
  // No temporary folder can be made: the answer is no.
  const std::string temp = HostPath(ExcludeTrailingBackslash(GetTempPath()));
  // Removing the folder works only while it is empty, which the loop above has checked. The plain
  // file then takes its name, so nothing can be created below it. The archive holds "one", which
  // would answer yes, so the no comes from the failed unpacking.
  std::filesystem::remove(temp);
  test::WriteHostFile(temp, "a file in the way");
  WriteFile("C:\\in\\p.ztp", test::ZipWriter().Deflated("a.zta", AddinBytes("one")).Build());
  EXPECT_FALSE(PackageAddinShouldRegister("C:\\in\\p.ztp"));
  EXPECT_TRUE(prompts_.Texts().empty());
}

}  // namespace
}  // namespace zt
