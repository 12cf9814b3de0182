#include "core/system_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/directories.h"
#include "core/exceptions.h"
#include "core/install_dirs.h"
#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/machine_start.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/reboot.h"
#include "platform/registry/registry.h"
#include "platform/shortcuts.h"
#include "tests/support/pending_operations.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"

namespace zt {
namespace {
using test::PendingOperations;

PlatformConfig Version(const char* name, bool administrator) {
  PlatformConfig config;
  config.version = OsVersionFromName(name);
  config.administrator = administrator;
  return config;
}

// A machine with the product's keys, made with administrator rights before the rights
// under test are put in place.
class Machine_ {
 public:
  explicit Machine_(PlatformConfig config = {}, bool productKey = true) : machine_(config) {
    // IsAdministrator keeps its answer for the whole process, so an answer left from an earlier
    // machine has to go before this one is used.
    ResetAdministratorCacheForTests();
    const bool admin = machine_->Config().administrator;
    // The rights asked for are put back at the end of the constructor. Until then the setup needs
    // full rights to create keys under HKEY_LOCAL_MACHINE, even for a machine that is to be tested
    // without them.
    machine_->MutableConfig().administrator = true;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.OpenKey(regnames::SRegKey_KeyboardLayouts, true));
    // The keyboard layouts key is made in either case. Only the product key is optional, so that a
    // test can see what happens when it is missing.
    if (productKey) {
      EXPECT_TRUE(reg.OpenKey(std::string("\\") + regnames::SRegKey_Zentyp60, true));
      reg.WriteString(regnames::SRegValue_RootPath, "C:\\Program Files\\Zentyp\\");
    }
    machine_->MutableConfig().administrator = admin;
  }
  // Clears the cache again so that tests which do not use this fixture start without an answer
  // from this machine.
  ~Machine_() { ResetAdministratorCacheForTests(); }
  test::ScopedPlatform& operator*() { return machine_; }
  test::ScopedPlatform machine_;
};

// On the Windows 95 family the answer is true even when the configuration says the user is no
// administrator, as the "98" row shows. On the NT family it follows the configured rights.
TEST(Administrator, RightsByFamily) {
  struct Case {
    const char* version;
    bool administrator;
    bool expected;
  } cases[] = {
      {"xp", true, true},  {"xp", false, false}, {"2000", false, false},
      {"98", false, true}, {"95", true, true},
  };
  for (const Case& c : cases) {
    // A new machine for each row drops the cached answer. Without that, the first row's true would
    // be returned by IsAdministrator for the later ones.
    Machine_ machine(Version(c.version, c.administrator));
    EXPECT_EQ(CheckAdministrator(), c.expected) << c.version << " " << c.administrator;
    EXPECT_EQ(IsAdministrator(), c.expected) << c.version << " " << c.administrator;
  }
}

TEST(Administrator, MissingProductKeyRaisesEveryTimeAndCachesNothing) {
  Machine_ machine({}, false);
  // The second pass shows that the failure was not stored: a cached result would return without
  // raising.
  for (int i = 0; i < 2; ++i) {
    try {
      IsAdministrator();
      FAIL() << "no exception";
    } catch (const EZentypNotInstalled& e) {
      EXPECT_EQ(e.Message(),
                "Zentyp does not appear to be installed correctly: the Zentyp registry settings "
                "are missing.  Please reinstall Zentyp.");
    }
  }
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Creating the key is enough, with no root path written. The next call then succeeds without a
  // cache reset, which again shows that the failures left nothing behind.
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
  EXPECT_TRUE(IsAdministrator());
}

TEST(Administrator, TheAnswerIsCachedForTheProcess) {
  Machine_ machine;
  EXPECT_TRUE(IsAdministrator());
  (*machine)->MutableConfig().administrator = false;
  // The rights are gone by now, but the stored answer is still given. CheckAdministrator makes its
  // probe afresh and so sees the change.
  EXPECT_TRUE(IsAdministrator());
  EXPECT_FALSE(CheckAdministrator());
}

TEST(Administrator, ProbeGoesInTheKeyboardRootAndALeftoverIsReplaced) {
  Machine_ machine;
  const std::string root = ExcludeTrailingBackslash(GetAllUsersKeyboardRoot());
  ASSERT_TRUE(ForceDirectories(root));
  // A file with the probe's own name is already there, as after a check that was interrupted. It
  // must neither make the check fail nor remain afterwards.
  ASSERT_TRUE(WriteFileAtomic(root + "\\ztcheck.tmp", "left over"));
  EXPECT_TRUE(CheckAdministrator());
  EXPECT_FALSE(FileExists(root + "\\ztcheck.tmp"));
  // Without the keyboard root, the all-users application-data folder takes the probe.
  ASSERT_TRUE(RemoveDir(root));
  const std::string appData = SpecialFolderPath(CSIDL_COMMON_APPDATA);
  ASSERT_TRUE(WriteFileAtomic(appData + "\\ztcheck.tmp", "left over"));
  EXPECT_TRUE(CheckAdministrator());
  EXPECT_FALSE(FileExists(appData + "\\ztcheck.tmp"));
}

// The keyboard root is not created in this test, so the probe goes to the all-users
// application-data folder, where the links are placed with host calls.
TEST(Administrator, APlantedLinkAtTheProbeIsNeverFollowed) {
  Machine_ machine;
  const std::string appData = SpecialFolderPath(CSIDL_COMMON_APPDATA);
  const std::string probe = HostPath(appData + "\\ztcheck.tmp");
  const std::string victim = (*machine).Scratch("victim");
  test::WriteHostFile(victim, "precious");
  ASSERT_EQ(symlink(victim.c_str(), probe.c_str()), 0);
  // The result is not tested here. What counts is that the file behind the link keeps its text,
  // which writing through the link would have replaced.
  CheckAdministrator();
  EXPECT_EQ(test::ReadHostFile(victim), "precious");

  // A link to a folder is not a file to delete, so the probe cannot be made.
  unlink(probe.c_str());
  const std::string dir = (*machine).Scratch("dir");
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(symlink(dir.c_str(), probe.c_str()), 0);
  EXPECT_FALSE(CheckAdministrator());
  struct stat st;
  // Looks inside the linked folder, where a probe made through the link would have ended up.
  EXPECT_EQ(stat((dir + "/ztcheck.tmp").c_str(), &st), -1);
}

TEST(SystemServices, FolderPaths) {
  test::ScopedPlatform machine;
  EXPECT_EQ(GetFolderPath(CSIDL_APPDATA), SpecialFolderPath(CSIDL_APPDATA) + "\\");
  EXPECT_EQ(GetFolderPath(CSIDL_PROGRAM_FILES), "C:\\Program Files\\");
  // An unknown folder number gives an empty string, not a lone backslash, which would read as the
  // root of a drive.
  EXPECT_EQ(GetFolderPath(9999), "");
}

TEST(SystemServices, CreateLinkFindsBareProgramsOnTheSearchPath) {
  test::ScopedPlatform machine;
  const std::string system = SpecialFolderPath(CSIDL_SYSTEM);
  ASSERT_TRUE(ForceDirectories(system));
  // The program is given below without a folder, so it has to exist in the system folder for the
  // search to find it.
  ASSERT_TRUE(WriteFileAtomic(system + "\\notepad.exe", "MZ"));
  const std::string link = SpecialFolderPath(CSIDL_PROGRAMS) + "\\Notes.lnk";
  ASSERT_TRUE(CreateLink("notepad.exe", "/a", link, "", "C:\\", "C:\\icon.ico", 2));
  ShortcutInfo info;
  ASSERT_TRUE(ReadShortcut(link, info));
  EXPECT_EQ(info.Target, system + "\\notepad.exe");
  EXPECT_EQ(info.Arguments, "/a");
  EXPECT_EQ(info.WorkingDir, "C:\\");
  EXPECT_EQ(info.IconFile, "C:\\icon.ico");
  EXPECT_EQ(info.IconIndex, 2);

  // The same link file is written again and takes the new values. A program that the search does
  // not find is stored under the name given, and the link is still made.
  ASSERT_TRUE(CreateLink("nowhere.exe", "", link, "d", "", "", 0));
  ASSERT_TRUE(ReadShortcut(link, info));
  EXPECT_EQ(info.Target, "nowhere.exe");
  EXPECT_EQ(info.Description, "d");
  // Fails because the folder that should hold the link does not exist, not because the program is
  // missing.
  EXPECT_FALSE(CreateLink("nowhere.exe", "", "C:\\missing\\x.lnk", "", "", "", 0));
}

TEST(SystemServices, AddIniSectionEntryAppendsWithinTheSectionBuffer) {
  test::ScopedPlatform machine;
  const std::string ini = "C:\\test.ini";
  EXPECT_TRUE(AddIniSectionEntry("rename", "NUL", "C:\\a.txt", ini));
  EXPECT_TRUE(AddIniSectionEntry("rename", "NUL", "C:\\b.txt", ini));
  IniDocument doc;
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(ini, 1 << 20, bytes));
  ASSERT_TRUE(doc.Parse(bytes));
  EXPECT_EQ(doc.SectionLines("rename"),
            (std::vector<std::string>{"NUL=C:\\a.txt", "NUL=C:\\b.txt"}));

  // Section text of n characters (NULs included): an entry fits while key + n + value + 2 < 16383.
  const std::string ini2 = "C:\\big.ini";
  const std::string filler(16369, 'v');
  ASSERT_TRUE(WritePrivateProfileString("s", "k", filler.c_str(), ini2));  // n = 16372 with its NUL
  EXPECT_FALSE(AddIniSectionEntry("s", "a", "bcdefghi", ini2));            // 1+16372+8+2 = 16383
  ASSERT_TRUE(ReadFileBytes(ini2, 1 << 20, bytes));
  ASSERT_TRUE(doc.Parse(bytes));
  EXPECT_EQ(doc.KeyNames("s"), std::vector<std::string>{"k"});
  EXPECT_TRUE(AddIniSectionEntry("s", "a", "bcdefgh", ini2));  // 16382
  ASSERT_TRUE(ReadFileBytes(ini2, 1 << 20, bytes));
  ASSERT_TRUE(doc.Parse(bytes));
  EXPECT_EQ(doc.KeyNames("s"), (std::vector<std::string>{"k", "a"}));
}

TEST(DeleteOnReboot, NtFamilyRecordsPendingOperationsCarriedOutAtTheNextStart) {
  test::ScopedPlatform machine;
  ASSERT_TRUE(ForceDirectories("C:\\Kbd\\Empty"));
  ASSERT_TRUE(WriteFileAtomic("C:\\Kbd\\busy.dll", "x"));
  auto faults = std::make_unique<InjectedFileFaults>();
  faults->Fail(FileOperation::Delete, "C:\\Kbd\\busy.dll", ERROR_SHARING_VIOLATION);
  machine->Replace<FileFaults>(std::move(faults));
  EXPECT_EQ(DeleteFileNowOrOnReboot("C:\\Kbd\\busy.dll"), TDeleteOutcome::Scheduled);
  EXPECT_TRUE(DeleteFileOnReboot("C:\\Kbd\\Empty"));
  std::vector<PendingFileOperation> ops = PendingOperations();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].source, "\\??\\C:\\Kbd\\busy.dll");
  EXPECT_EQ(ops[0].target, "");
  EXPECT_EQ(ops[1].source, "\\??\\C:\\Kbd\\Empty");
  EXPECT_TRUE(FileExists("C:\\Kbd\\busy.dll"));

  machine->Replace<FileFaults>(std::make_unique<InjectedFileFaults>());  // the file is let go
  CarryOutPendingOperations();
  EXPECT_FALSE(FileExists("C:\\Kbd\\busy.dll"));
  EXPECT_FALSE(DirectoryExists("C:\\Kbd\\Empty"));
  EXPECT_TRUE(PendingOperations().empty());
}

TEST(DeleteOnReboot, Windows95FamilyUsesWininit) {
  test::ScopedPlatform machine(Version("98", false));
  ASSERT_TRUE(WriteFileAtomic("C:\\old.dll", "x"));
  EXPECT_TRUE(DeleteFileOnReboot("C:\\old.dll"));
  const std::string wininit = SpecialFolderPath(CSIDL_WINDOWS) + "\\wininit.ini";
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(wininit, 1 << 20, bytes));
  IniDocument doc;
  ASSERT_TRUE(doc.Parse(bytes));
  // On this family a deletion is written as a rename to NUL in the rename section, and the NT list
  // of pending operations stays empty.
  EXPECT_EQ(doc.SectionLines("rename"), std::vector<std::string>{"NUL=C:\\old.dll"});
  EXPECT_TRUE(PendingOperations().empty());

  CarryOutPendingOperations();
  EXPECT_FALSE(FileExists("C:\\old.dll"));
  // The start consumes wininit.ini and leaves it as wininit.bak, so the same entries are not
  // carried out again at a later start.
  EXPECT_FALSE(FileExists(wininit));
  EXPECT_TRUE(FileExists(SpecialFolderPath(CSIDL_WINDOWS) + "\\wininit.bak"));
}

// Where nothing can be scheduled, that is said: a normal user on the NT family may not write
// the pending operations, a wininit.ini whose section is full takes no entry, and Win32s has no
// way at all. The file stays through the restart.
TEST(DeleteOnReboot, ReportsWhatCouldNotBeScheduled) {
  struct Case {
    const char* name;
    const char* version;
    bool administrator;
  };
  const Case cases[] = {
      {"xp, normal user", "xp", false},
      {"nt4, normal user", "nt4", false},
      {"98, wininit.ini full", "98", true},
      {"win32s", "win32s", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedPlatform machine(Version(c.version, c.administrator));
    const std::string file = "C:\\Kbd\\busy.dll";
    ASSERT_TRUE(ForceDirectories("C:\\Kbd"));
    ASSERT_TRUE(WriteFileAtomic(file, "x"));
    const std::string wininit = SpecialFolderPath(CSIDL_WINDOWS) + "\\wininit.ini";
    if (std::string(c.version) == "98") {
      ASSERT_TRUE(
          WritePrivateProfileString("rename", "NUL", std::string(16380, 'v').c_str(), wininit));
    }
    auto faults = std::make_unique<InjectedFileFaults>();
    faults->Fail(FileOperation::Delete, file, ERROR_SHARING_VIOLATION);
    machine->Replace<FileFaults>(std::move(faults));

    EXPECT_FALSE(DeleteFileOnReboot(file));
    EXPECT_EQ(DeleteFileNowOrOnReboot(file), TDeleteOutcome::Left);
    EXPECT_TRUE(PendingOperations().empty());
    machine->Replace<FileFaults>(std::make_unique<InjectedFileFaults>());
    CarryOutPendingOperations();
    EXPECT_TRUE(FileExists(file));
  }
}

TEST(DeleteOnReboot, DeletedAtOnceWhenPossible) {
  test::ScopedPlatform machine;
  ASSERT_TRUE(WriteFileAtomic("C:\\free.txt", "x"));
  EXPECT_EQ(DeleteFileNowOrOnReboot("C:\\free.txt"), TDeleteOutcome::Deleted);
  EXPECT_FALSE(FileExists("C:\\free.txt"));
  EXPECT_TRUE(PendingOperations().empty());
}

TEST(RestartWindows, AsksWhenGivenAQuestion) {
  struct Case {
    const char* prompt;
    int answer;  // -1: no question expected
    bool started;
  } cases[] = {
      {"", -1, true},
      {"Reboot now?", mrOk, true},
      {"Reboot now?", mrCancel, false},
  };
  for (const Case& c : cases) {
    for (const char* version : {"xp", "98"}) {
      // The platform is made anew for each version, so a restart requested in one pass cannot show
      // up in the next.
      test::ScopedPlatform machine(Version(version, false));
      test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
      // An answer is queued only where a question is expected. With an empty prompt the restart
      // goes ahead without asking.
      if (c.answer >= 0) prompter.Answer(c.answer);
      EXPECT_EQ(RestartWindows(c.prompt), c.started) << c.prompt << " " << version;
      EXPECT_EQ(RestartRequested(), c.started);
      // A requested restart replaces the program's own exit code, here 0. After Cancel the code
      // passes through unchanged.
      EXPECT_EQ(ProgramExitCode(0), c.started ? kRestartExitCode : 0);
      // Asserted, not merely expected, because the first prompt is read below and must exist.
      ASSERT_EQ(prompter.Prompts().size(), c.answer >= 0 ? 1u : 0u);
      if (c.answer >= 0) {
        EXPECT_EQ(prompter.Prompts()[0].text, c.prompt);
        EXPECT_EQ(prompter.Prompts()[0].dlgType, mtWarning);
        EXPECT_EQ(prompter.Prompts()[0].buttons, mbOK | mbCancel);
      }
    }
  }
}

TEST(SystemServices, UninstallEntries) {
  test::ScopedPlatform machine;
  // A global that supplies the program path for both uninstall commands. It is cleared after use
  // so that later tests do not see it.
  ZTShellPath = "C:\\Program Files\\Zentyp\\ztshell.exe";
  CreateUninstallEntry("Greek Polytonic", "C:\\Kbd\\Greek.ztx", false);
  CreateUninstallEntry("Greek Pack", "C:\\Temp\\GreekPack.ztp", true);
  ZTShellPath.clear();
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // The key and the command take the file's base name, "Greek" from Greek.ztx, while the display
  // name takes the description. Packages get a different key prefix and the switch -up instead of
  // -u.
  ASSERT_TRUE(
      reg.OpenKeyReadOnly(std::string(regnames::SRegKey_Uninstall) + "\\Zentyp Keyboard Greek"));
  EXPECT_EQ(reg.ReadString("DisplayName"), "Zentyp Keyboard - Greek Polytonic");
  EXPECT_EQ(reg.ReadString("UninstallString"),
            "\"C:\\Program Files\\Zentyp\\ztshell.exe\" -u \"Greek\"");
  EXPECT_EQ(reg.GetDataType("UninstallString"), TRegDataType::rdString);
  // The leading backslash makes the path start at the root key. Without it the path would be taken
  // relative to the keyboard's entry, which is still open.
  ASSERT_TRUE(reg.OpenKeyReadOnly(std::string("\\") + regnames::SRegKey_Uninstall +
                                  "\\Zentyp Package GreekPack"));
  EXPECT_EQ(reg.ReadString("DisplayName"), "Zentyp Package - Greek Pack");
  EXPECT_EQ(reg.ReadString("UninstallString"),
            "\"C:\\Program Files\\Zentyp\\ztshell.exe\" -up \"GreekPack\"");
}

// Creates a small script with its folders and gives it execute permission on the host. A failed
// assertion in here leaves this helper only, not the calling test.
void MakeProgram(const std::string& windowsPath) {
  ASSERT_TRUE(ForceDirectories(ExtractFilePath(windowsPath)));
  ASSERT_TRUE(WriteFileAtomic(windowsPath, "#!/bin/sh\n"));
  ASSERT_EQ(chmod(HostPath(windowsPath).c_str(), 0755), 0);
}

TEST(SystemServices, ExecuteCommandLineSplitsProgramAndParameters) {
  struct Case {
    const char* commandLine;
    const char* program;  // Windows path of what starts
    std::vector<std::string> arguments;
  } cases[] = {
      {"\"C:\\Program Files\\Setup\\run.exe\" /q", "C:\\Program Files\\Setup\\run.exe", {"/q"}},
      {"\"C:\\Program Files\\Setup\\run.exe\"   ", "C:\\Program Files\\Setup\\run.exe", {}},
      {"\"C:\\Program Files\\Setup\\run.exe", "C:\\Program Files\\Setup\\run.exe", {}},
      {"C:\\Program Files\\Setup\\run.exe /q", "C:\\Program", {"Files\\Setup\\run.exe", "/q"}},
      {"C:\\Tools\\go.exe", "C:\\Tools\\go.exe", {}},
      {"C:\\Tools\\go.exe    -a  b ", "C:\\Tools\\go.exe", {"-a", "b"}},
  };
  for (const Case& c : cases) {
    test::ScopedPlatform machine;
    MakeProgram("C:\\Program Files\\Setup\\run.exe");
    // The row with an unquoted path ends its program at the first space, so "C:\Program" has to
    // exist as a program of its own. The rest, "Files\Setup\run.exe", becomes the first argument.
    MakeProgram("C:\\Program");
    MakeProgram("C:\\Tools\\go.exe");
    test::RecordingLauncher& launcher = test::InstallRecordingLauncher();
    std::string error;
    ASSERT_TRUE(ExecuteCommandLine(c.commandLine, "C:\\Tools", error)) << c.commandLine;
    ASSERT_EQ(launcher.starts.size(), 1u);
    // The program is passed on as a host path but the arguments stay as written. Runs of spaces
    // between arguments and at the end produce no empty arguments.
    std::vector<std::string> expected = {HostPath(c.program)};
    expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(launcher.starts[0].argv, expected) << c.commandLine;
    EXPECT_EQ(launcher.starts[0].workingDir, HostPath("C:\\Tools"));
  }
}

TEST(SystemServices, ExecuteCommandLineFailures) {
  test::ScopedPlatform machine;
  test::RecordingLauncher& launcher = test::InstallRecordingLauncher();
  std::string error;
  EXPECT_FALSE(ExecuteCommandLine("", "", error));
  EXPECT_EQ(error, "Command line was empty");
  EXPECT_FALSE(ExecuteCommandLine("C:\\missing.exe /x", "", error));
  EXPECT_EQ(error, SysErrorMessage(ERROR_FILE_NOT_FOUND));
  // Neither failure may reach the launcher: an empty line and a missing program are both refused
  // before anything starts.
  EXPECT_TRUE(launcher.starts.empty());
}

TEST(SystemServices, LongAndFullNames) {
  test::ScopedPlatform machine;
  ASSERT_TRUE(ForceDirectories("C:\\Mixed Case\\SubFolder"));
  ASSERT_TRUE(WriteFileAtomic("C:\\Mixed Case\\SubFolder\\Keyboard.ZTX", "x"));
  // Each part of the path takes the spelling found on disk. From the first part that does not
  // exist, the rest is kept as given, as "missing\x.txt" shows below.
  EXPECT_EQ(GetLongFileName("C:\\mixed case\\subfolder\\keyboard.ztx"),
            "C:\\Mixed Case\\SubFolder\\Keyboard.ZTX");
  EXPECT_EQ(GetLongFileName("C:\\MIXED CASE\\subfolder\\"), "C:\\Mixed Case\\SubFolder\\");
  EXPECT_EQ(GetLongFileName("C:\\mixed case\\missing\\x.txt"), "C:\\Mixed Case\\missing\\x.txt");
  // SubFolder would match this pattern, but a wildcard is kept as text and not expanded.
  EXPECT_EQ(GetLongFileName("C:\\mixed case\\s*"), "C:\\Mixed Case\\s*");
  EXPECT_EQ(GetFullPath("C:\\a\\..\\b\\.\\c.txt"), "C:\\b\\c.txt");
  EXPECT_EQ(GetFullPath(""), "");
}

TEST(SystemServices, TextServicesAreSeenInTheClassesRoot) {
  test::ScopedPlatform machine;
  EXPECT_FALSE(IsTSFInstalled());
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // The key is written under the machine's Software\Classes, and the check has to find it through
  // the merged view of the classes root.
  ASSERT_TRUE(
      reg.OpenKey(std::string("Software\\Classes\\") + regnames::SRegKey_TSFThreadManager, true));
  EXPECT_TRUE(IsTSFInstalled());
}

// Replaces all keyboard layouts with the given names and layout IDs. An empty ID means that the
// value is not written.
void MakeLayouts(const std::vector<std::pair<std::string, std::string>>& layouts) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Opening with creation first ensures that there is a key to delete. Deleting it removes any
  // layouts the platform came with, and for an empty list the key stays absent.
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_KeyboardLayouts, true));
  ASSERT_TRUE(reg.DeleteKey(std::string("\\") + regnames::SRegKey_KeyboardLayouts));
  for (const auto& [name, id] : layouts) {
    ASSERT_TRUE(
        reg.OpenKey(std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\" + name, true));
    if (!id.empty()) reg.WriteString(regnames::SRegValue_LayoutID, id);
  }
}

TEST(SystemServices, NewLayoutIds) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> layouts;
    const char* expected;
  } cases[] = {
      {{}, "0001"},
      {{{"00000409", ""}}, "0001"},
      {{{"00010409", "0002"}, {"00020409", "00C0"}, {"00030409", "003f"}}, "00C1"},
      {{{"00010409", "zz"}, {"00020409", "0001"}}, "0002"},
      {{{"00010409", "zz"}}, "0001"},
  };
  for (const Case& c : cases) {
    test::ScopedPlatform machine;
    MakeLayouts(c.layouts);
    EXPECT_EQ(GetNewLayoutID(), c.expected);
  }
  // A "layout id" that is no string counts as none, whatever its bytes.
  test::ScopedPlatform machine;
  MakeLayouts({{"00010409", "0005"}});
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(
      reg.OpenKey(std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\00020409", true));
  reg.WriteInteger(regnames::SRegValue_LayoutID, 0x0100);
  EXPECT_EQ(GetNewLayoutID(), "0006");
}

// Only keys whose low word is 05FE count, and their high word is the number in use. The lowest
// unused number from 1 is given, so 1, 2 and 4 leave 3, whatever the order or letter case.
// 00020409 does not occupy 2, since its low word differs.
TEST(SystemServices, FreeLayoutNumbers) {
  struct Case {
    std::vector<std::string> keys;
    int expected;
  } cases[] = {
      {{}, 1},
      {{"00000409", "00010409"}, 1},
      {{"000105FE", "000205FE", "000405FE"}, 3},
      {{"000405fe", "000105FE", "000205Fe"}, 3},
      {{"000105FE", "000305FE", "000405FE"}, 2},
      {{"000205FE"}, 1},
      {{"000105FE", "00020409", "000205FE", "junk"}, 3},
  };
  for (const Case& c : cases) {
    test::ScopedPlatform machine;
    std::vector<std::pair<std::string, std::string>> layouts;
    for (const std::string& key : c.keys)
      layouts.push_back({key, ""});
    MakeLayouts(layouts);
    EXPECT_EQ(GetFreeLayoutNumber(), c.expected);
  }
}

TEST(SystemServices, MakeLong) {
  EXPECT_EQ(MakeLong(0x0409, 0), 0x0409);
  EXPECT_EQ(MakeLong(0x05FE, 3), 0x000305FE);
  // The low word is cut to 16 bits. Sign extension of -1 would otherwise fill the high word too.
  EXPECT_EQ(MakeLong(-1, 0), 0xFFFF);
}

}  // namespace
}  // namespace zt
