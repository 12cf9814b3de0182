// The rules InstallPackage holds names and programs from package content to.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/exceptions.h"
#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "install/install_package.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/temp_files.h"
#include "tests/install/install_machine.h"
#include "tests/support/font_recorder.h"
#include "tests/support/package_archive_writer.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

using test::InstallMachine;
using test::kAllUsersRoot;
using test::PackageArchiveWriter;

// Ends without a backslash, unlike the constant of the same name in namespace test, so the tests
// here add the separator themselves. Without it the parent key itself can be checked, which shows
// that no package record at all was begun.
const std::string kPackages = std::string(regnames::SRegKey_Zentyp60) + "\\Installed Packages";
const std::string kPrograms = "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\";
const std::string kUserPrograms = "C:\\Documents and Settings\\tester\\Start Menu\\Programs\\";
// The last folder is the base name of the archive, so this matches the default C:\in\Pkg.ztp of
// Install and no other archive name.
const std::string kFolder = kAllUsersRoot + "_Package\\Pkg\\";
const std::string kProduct = "C:\\Program Files\\Zentyp\\";

// HostPath turns the Windows path into the host's. is_empty throws for a folder that does not
// exist, so a machine must be alive when this is called.
bool TempFolderIsEmpty() {
  return std::filesystem::is_empty(HostPath(GetTempPath()));
}

// The files below a folder, relative to it, with "/" between the parts.
std::set<std::string> FilesBelow(const std::string& windowsFolder) {
  std::set<std::string> files;
  const std::filesystem::path root = HostPath(windowsFolder);
  // A folder that was never made counts as holding nothing, and directories are skipped below. An
  // empty result therefore means no files, not that no folder was created.
  if (!std::filesystem::exists(root)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(std::filesystem::relative(e.path(), root).string());
  return files;
}

// A machine with the product, its runtime library and a package to install.
struct PackageMachine : InstallMachine {
  // ZTShellPath is a global that outlives the machine, so the destructor clears it for the next
  // test. The library is a stub that has to exist, since running a package's program without it
  // raises EZentypNotInstalled.
  PackageMachine() {
    ZTShellPath = kProduct + "ztshell.exe";
    WriteFile(kProduct + "zentyp32.dll", "MZ");
    pkg.inf.Info("name", "Test package", "");
  }
  ~PackageMachine() { ZTShellPath.clear(); }
  // Writes the archive anew from pkg at each call, so content must be added before it. Silent mode
  // shows no install form, which leaves the prompts as the one place where messages turn up.
  TInstallStatus Install(const std::string& archive = "C:\\in\\Pkg.ztp") {
    pkg.WriteTo(HostPath(archive));
    return InstallPackage(archive, ifSilent);
  }
  PackageArchiveWriter pkg;
  // The base class is constructed before the members, so the emulated machine already exists when
  // these two recorders are put in place.
  test::FontRecorder& fonts = test::InstallFontRecorder();
  test::RecordingLauncher& launcher = test::InstallRecordingLauncher();
};

TEST(InstallPackageNames, APackageFileNameNoWindowsNameHasIsRefusedBeforeAnythingIsWritten) {
  // Without its extension the name is what counts: "..ztp" leaves ".", "...ztp" leaves "..",
  // ".ztp" leaves nothing, and "dbl.ztx.ztp" leaves a name that still ends in a product extension.
  // The "\t" in the second name is a real tab character, not a folder separator.
  for (const char* file :
       {"C:\\in\\say \"hi\".ztp", "C:\\in\\tab\there.ztp", "C:\\in\\..ztp", "C:\\in\\...ztp",
        "C:\\in\\.ztp", "C:\\in\\dbl.ztx.ztp", "C:\\in\\dbl.ZTP.ztp"}) {
    SCOPED_TRACE(file);
    PackageMachine m;
    m.pkg.Add("readme.txt", "r");
    // The outermost package reports a bad name by its status and one message. The same refusal
    // inside another package becomes an exception, as the nested case of the next test shows.
    EXPECT_EQ(m.Install(file), isFailed);
    EXPECT_EQ(m.prompts_.Texts(),
              std::vector<std::string>{"The package file " + ExtractFileName(file) +
                                       " has a name that Zentyp cannot use.  Rename the file and "
                                       "install it again."});
    EXPECT_FALSE(m.KeyExists(HKEY_LOCAL_MACHINE, kPackages));
    EXPECT_TRUE(FilesBelow(kAllUsersRoot).empty());
    EXPECT_TRUE(TempFolderIsEmpty());
  }
}

TEST(InstallPackageNames, ASecondExtensionRefusesANestedPackageButNotAMemberKeyboard) {
  const std::string refused =
      "The package file inner.ztx.ztp has a name that Zentyp cannot use.  Rename the file and "
      "install it again.";
  {
    PackageMachine m;
    // The keyboard is registered as "dk", with both extensions gone, while its file keeps the full
    // name dk.ztx.ztx.
    m.pkg.Add("dk.ztx.ztx", test::ZtxWriter().Texts("Dk", "(c)", "").Build());
    ASSERT_EQ(m.Install(), isInstalled);
    // Named alike wherever it is used, the member is found and uninstalled with its package.
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, test::kKeyboards + "dk", "zentyp file"),
              kFolder + "dk.ztx.ztx");
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, test::kKeyboards + "dk", "package name"), "Pkg");
    EXPECT_TRUE(m.prompts_.Texts().empty());
  }
  {
    PackageMachine m;
    PackageArchiveWriter inner;
    inner.Add("readme.txt", "r");
    m.pkg.Add("inner.ztx.ztp", inner.Zip().Build());
    try {
      m.Install();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "The package 'inner.ztx.ztp' was unable to be installed.");
    }
    // The inner install shows its refusal first. The outer one then raises with the member's name,
    // so the user gets both the reason and the place.
    EXPECT_EQ(m.prompts_.Texts(), std::vector<std::string>{refused});
    // Both names the inner package could have been filed under are tried, with one extension
    // removed and with two.
    for (const char* name : {"inner.ztx", "inner"}) {
      EXPECT_FALSE(m.KeyExists(HKEY_LOCAL_MACHINE, kPackages + "\\" + name)) << name;
      EXPECT_TRUE(FilesBelow(kAllUsersRoot + "_Package\\" + name).empty()) << name;
    }
    EXPECT_TRUE(TempFolderIsEmpty());
  }
}

TEST(InstallPackageNames, StartMenuNamesThatLeaveTheirFolderOrWindowsRefusesMakeNoItem) {
  // The names climb out of the folder, directly or after first going down, start at a drive or
  // root, or hold a character Windows forbids in file names. The last one holds the control
  // character 1.
  const char* const bad[] = {"..\\..\\Evil", "sub\\..\\..\\Evil",
                             "C:\\Evil",     "\\Evil",
                             "a:b",          "a*b",
                             "a?b",          "a\"b",
                             "a<b",          "a>b",
                             "a|b",          "a\001b"};
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    {  // as the Start Menu path: no items at all, and no uninstall record
      PackageMachine m;
      m.pkg.inf.StartMenu(name, true, true).StartMenuEntry("Good", "C:\\Tools\\good.exe", "");
      ASSERT_EQ(m.Install(), isInstalled);
      EXPECT_TRUE(FilesBelow(kPrograms).empty());
      EXPECT_TRUE(FilesBelow(kUserPrograms).empty());
      // The description itself is installed, so a missing value here means that no record was
      // written, not that the file is absent.
      EXPECT_EQ(TIniFile(kFolder + "ztp.inf").ReadString("Uninstall", "StartMenuPath", "<none>"),
                "<none>");
    }
    // A double quote cannot be written in a quoted field of the description at all.
    if (std::string(name).find('"') != std::string::npos) continue;
    {  // as an entry name and as the package's name: that item only is left out
      PackageMachine m;
      // A fresh writer replaces the one the constructor filled, so that the package's name is
      // given once, with the bad value.
      m.pkg.inf = test::PackageInfWriter();
      m.pkg.inf.Info("name", name, "")
          .StartMenu("Greek", true, true)
          .StartMenuEntry(name, "C:\\Tools\\bad.exe", "")
          .StartMenuEntry("Sub\\Good", "C:\\Tools\\good.exe", "");
      ASSERT_EQ(m.Install(), isInstalled);
      // A backslash in an entry name makes a subfolder, so "Sub\Good" becomes Greek/Sub/Good.lnk.
      // The bad entry and the "Uninstall " item built from the bad package name are both missing,
      // yet the install succeeds.
      EXPECT_EQ(FilesBelow(kPrograms + "Quenderwick Zentyp"),
                std::set<std::string>{"Greek/Sub/Good.lnk"});
    }
  }
  // A name with folders is still a fine entry name, but not a package name for "Uninstall ".
  PackageMachine m;
  m.pkg.inf = test::PackageInfWriter();
  m.pkg.inf.Info("name", "Greek\\Modern", "").StartMenu("Greek", true, true);
  ASSERT_EQ(m.Install(), isInstalled);
  EXPECT_TRUE(FilesBelow(kPrograms).empty());
}

TEST(InstallPackageNames, AStartMenuFolderThatCannotBeMadeStopsTheInstall) {
  PackageMachine m;
  auto faults = std::make_unique<InjectedFileFaults>();
  // Fails the folder above "Greek", so no folder for the links can be made. The faults must
  // replace the machine's own before Install runs.
  faults->Fail(FileOperation::CreateDir, kPrograms + "Quenderwick Zentyp", ERROR_ACCESS_DENIED);
  m.machine_->Replace<FileFaults>(std::move(faults));
  m.pkg.inf.StartMenu("Greek", true, false).StartMenuEntry("Good", "C:\\Tools\\good.exe", "");
  try {
    m.Install();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unable to create Start Menu entries.");
  }
  // The uninstall record was written before any link was tried.
  EXPECT_EQ(TIniFile(kFolder + "ztp.inf").ReadString("Uninstall", "StartMenuPath", "<none>"),
            kPrograms + "Quenderwick Zentyp\\Greek");
  EXPECT_TRUE(TempFolderIsEmpty());
}

// l1.ztp holds l2.ztp ... which holds l<levels>.ztp.
std::string NestedPackages(int levels) {
  std::string inner;
  // Built from the inside out, because a package needs the finished bytes of the one it holds. For
  // 2 levels the first pass makes level 2 with just its text file, and the second makes level 1
  // and adds those bytes as l2.ztp.
  for (int level = levels; level >= 1; --level) {
    PackageArchiveWriter p;
    p.inf.Info("name", "Level " + std::to_string(level), "");
    p.Add("r" + std::to_string(level) + ".txt", "r");
    if (!inner.empty()) p.Add("l" + std::to_string(level + 1) + ".ztp", inner);
    inner = p.Zip().Build();
  }
  return inner;
}

TEST(InstallPackageNesting, EightLevelsInstallAndANinthRaises) {
  {
    PackageMachine m;
    m.WriteFile("C:\\in\\l1.ztp", NestedPackages(8));
    EXPECT_EQ(InstallPackage("C:\\in\\l1.ztp", ifSilent), isInstalled);
    // The outermost package counts as level 1, so the limit of eight allows seven packages nested
    // inside it.
    for (int level = 1; level <= 8; ++level)
      EXPECT_TRUE(m.KeyExists(HKEY_LOCAL_MACHINE, kPackages + "\\l" + std::to_string(level)));
    EXPECT_TRUE(TempFolderIsEmpty());
  }
  PackageMachine m;
  m.WriteFile("C:\\in\\l1.ztp", NestedPackages(9));
  try {
    InstallPackage("C:\\in\\l1.ztp", ifSilent);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The message names the member that was refused, l9.ztp. The seven installs further out pass
    // the exception on without putting their own member's name in its place.
    EXPECT_EQ(e.Message(), "The package 'l9.ztp' was unable to be installed.");
  }
  // A package's record is written before its nested packages are installed and is not taken back
  // when one of them fails.
  EXPECT_TRUE(m.KeyExists(HKEY_LOCAL_MACHINE, kPackages + "\\l8"));
  EXPECT_FALSE(m.KeyExists(HKEY_LOCAL_MACHINE, kPackages + "\\l9"));
  EXPECT_TRUE(TempFolderIsEmpty());
}

TEST(InstallPackageProgram, RunsByWindowsRulesOnTheEmulatedMachineOnly) {
  const std::string notFound =
      "Unable to execute program - " + SysErrorMessage(ERROR_FILE_NOT_FOUND);
  // An empty message marks a case that must start the program with exactly argv. The others must
  // start nothing and show the message instead.
  const struct Case {
    std::string program;
    std::vector<std::string> argv;  // host form; "{pkg}" is the package folder, "{c}" drive_c
    std::string message;
  } cases[] = {
      {"\"$ZenTyp\\tool.exe\" /q \"a b\" c",
       {"{c}/Program Files/Zentyp/tool.exe", "/q", "a b", "c"},
       ""},
      // Unquoted, a program path is cut at its first blank, as the Part splits it.
      {"$zentyp\\tool.exe", {}, notFound},
      {"  \"$zentyp\\tool.exe\" -x  ", {"{c}/Program Files/Zentyp/tool.exe", "-x"}, ""},
      {"\"C:\\Tools\\my tool.exe\" a", {"{c}/Tools/my tool.exe", "a"}, ""},
      {"bin\\run.exe", {}, notFound},
      {"x; touch {f}", {}, notFound},
      {"sh -c \"touch {f}\"", {}, notFound},
      {"touch {f}", {}, notFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    PackageMachine m;
    // A host file that the "touch" cases would create if the command line ever reached a host
    // shell or the host's own programs.
    const std::string planted = m.machine_.Scratch("planted");
    auto fill = [&](std::string text) {
      // Each placeholder is replaced until none is left, so a replacement must not contain its own
      // placeholder or the loop would not end.
      for (auto [from, to] : {std::pair<std::string, std::string>{"{f}", planted},
                              {"{pkg}", HostPath(ExcludeTrailingBackslash(kFolder))},
                              {"{c}", m.machine_->Config().prefixDir + "/drive_c"}})
        for (size_t at; (at = text.find(from)) != std::string::npos;)
          text.replace(at, from.size(), to);
      return text;
    };
    // Both tools really exist and are executable, so a refused case fails because of its command
    // line. Unquoted, $zentyp\tool.exe expands to a path below "C:\Program Files" and is cut to
    // "C:\Program", which is not there.
    for (const char* tool : {"Program Files\\Zentyp\\tool.exe", "Tools\\my tool.exe"}) {
      m.WriteFile(std::string("C:\\") + tool, "#!/bin/sh\n");
      chmod(HostPath(std::string("C:\\") + tool).c_str(), 0755);
    }
    m.pkg.inf.Package("ExecuteProgram", fill(c.program));
    m.pkg.Add("readme.txt", "r");
    // A program that cannot be started does not undo or fail the install; it is reported and the
    // status stays isInstalled.
    EXPECT_EQ(m.Install(), isInstalled);
    if (c.message.empty()) {
      ASSERT_EQ(m.launcher.starts.size(), 1u) << testing::PrintToString(m.prompts_.Texts());
      std::vector<std::string> argv;
      for (const std::string& a : c.argv)
        argv.push_back(fill(a));
      EXPECT_EQ(m.launcher.starts[0].argv, argv);
      // The program starts in the package's folder, given as a host path without a trailing
      // separator.
      EXPECT_EQ(m.launcher.starts[0].workingDir, fill("{pkg}"));
      EXPECT_TRUE(m.prompts_.Texts().empty());
    } else {
      EXPECT_TRUE(m.launcher.starts.empty());
      EXPECT_EQ(m.prompts_.Texts(), std::vector<std::string>{c.message}) << "shown while silent";
    }
    EXPECT_FALSE(std::filesystem::exists(planted));
  }
}

TEST(InstallPackageProgram, AMissingRuntimeLibraryStopsTheInstallAfterItsRecords) {
  PackageMachine m;
  // Takes away the stub the constructor wrote. The check for it comes when the program is about to
  // run, so the package's key is already there when the exception leaves Install.
  DeleteFile(kProduct + "zentyp32.dll");
  m.pkg.inf.Package("ExecuteProgram", "$zentyp\\tool.exe");
  m.pkg.Add("readme.txt", "r");
  EXPECT_THROW(m.Install(), EZentypNotInstalled);
  EXPECT_TRUE(m.KeyExists(HKEY_LOCAL_MACHINE, kPackages + "\\Pkg"));
  EXPECT_TRUE(m.launcher.starts.empty());
  EXPECT_TRUE(TempFolderIsEmpty());
}

}  // namespace
}  // namespace zt
