/*
 * Uninstalls and installs the product on a simulated machine and checks what remains of its files,
 * registry entries and Start Menu folders, what the log says, and how the clean-up program would
 * be started. The ProductTest constructor sets up an installed product; a test then changes one
 * circumstance, calls ProductUninstall or ProductInstall, and reads the result through Log,
 * CleanupArguments and ProductKeysGone. Answers to prompts and forms are queued, so they must be
 * given before the call that asks. ZTShellPath is global state shared with the code under test,
 * which the fixture sets and clears.
 */
#include "install/product_install.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>

#include "core/directories.h"
#include "core/registry_layout.h"
#include "core/runtime.h"
#include "core/shell_path.h"
#include "core/version_info.h"
#include "install/application_icon.h"
#include "install/install_keyboard.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/mutex.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/reboot.h"
#include "platform/temp_files.h"
#include "tests/install/install_machine.h"
#include "tests/support/fake_process_modules.h"
#include "tests/support/install_log_reader.h"
#include "tests/support/pending_operations.h"
#include "tests/support/recording_launcher.h"

namespace zt {
namespace {

using namespace regnames;

// Ends in a backslash, so file names are appended directly; the menu folders below do not, and
// Links adds the separator.
const std::string kFolder = "C:\\Program Files\\Quenderwick\\Zentyp\\";
const std::string kUserMenu =
    "C:\\Documents and Settings\\tester\\Start Menu\\Programs\\Quenderwick Zentyp";
const std::string kCommonMenu =
    "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Quenderwick Zentyp";
const std::vector<std::string> kLinks = {"Zentyp", "Zentyp Configuration", "Online Help",
                                         "Uninstall Zentyp"};
const std::string kRun = SRegKey_WindowsRun;

// The product installed in kFolder as the setup leaves it: its files (and a foreign one and a
// subfolder), its registry records, the user's Run value and Start Menu folder.
class ProductTest : public test::InstallTest {
 protected:
  ProductTest() : launcher_(test::InstallRecordingLauncher()) {
    SetProduct(kFolder);
    for (const char* file : {"ztshell.exe", "zentyp.exe", "zentyp32.dll", "zentyp.chm",
                             "ztuninst.bin", "other.txt", "Sub\\keep.txt"})
      WriteFile(kFolder + file, file);
    // The uninstall copies this file to ztuninst.exe and starts the copy, so it needs execute
    // permission on the host.
    chmod(HostPath(kFolder + "ztuninst.bin").c_str(), 0755);
    SetValue(HKEY_LOCAL_MACHINE, SRegKey_UninstallProduct, "DisplayName", "Zentyp 6.0");
    SetValue(HKEY_CURRENT_USER, kRun, SRegValue_WindowsRun_Zentyp, "\"x\"");
    // A value of some other program under the same key, to show that the uninstall removes its own
    // value and not the whole Run key.
    SetValue(HKEY_CURRENT_USER, kRun, "other", "kept");
    Links(kUserMenu, kLinks);
  }
  // The global outlives the fixture and would otherwise carry this product's path into the next
  // test.
  ~ProductTest() override { ZTShellPath.clear(); }

  // The product folder as "root path" says, and the program path start-up makes of it.
  void SetProduct(const std::string& folder) {
    // The recorded folder may differ from the one the program runs in: programPath stays in
    // kFolder whatever is passed. For "Zentyp\\" the shell path becomes "Zentyp\\ztshell.exe".
    SetValue(HKEY_LOCAL_MACHINE, SRegKey_Zentyp60, SRegValue_RootPath, folder);
    ZTShellPath = folder + "ztshell.exe";
    machine_->MutableConfig().programPath = kFolder + "ztshell.exe";
  }
  // The links are plain files holding the text "link", so the tests rest on their names and not on
  // what they point to.
  void Links(const std::string& menu, const std::vector<std::string>& links) {
    for (const std::string& link : links)
      WriteFile(menu + "\\" + link + ".lnk", "link");
  }
  // Each uninstall starts this log afresh, so after a second run in one test the lines of the
  // first are gone.
  std::vector<std::string> Log() {
    return test::InstallLogFileTexts(GetTempPath() + "zt60unin.log");
  }
  // The clean-up program's parameters, or "not started".
  std::string CleanupArguments() {
    // The program and its working folder are checked here and left out of the result, so
    // {ztuninst.exe, -R, a, b} gives "-R a b". Arguments are joined without quotes, which is why
    // paths with spaces appear bare in the expected texts. A second start is reported as a
    // failure, though the text is still made from the first.
    if (launcher_.starts.empty()) return "not started";
    EXPECT_EQ(launcher_.starts.size(), 1u);
    const auto& start = launcher_.starts[0];
    EXPECT_EQ(start.argv[0], HostPath(GetTempPath() + "ztuninst.exe"));
    EXPECT_EQ(start.workingDir, HostPath(GetTempPath()));
    std::string text;
    for (size_t i = 1; i < start.argv.size(); ++i)
      text += (i > 1 ? " " : "") + start.argv[i];
    return text;
  }
  bool ProductKeysGone() {
    return !KeyExists(HKEY_LOCAL_MACHINE, SRegKey_Quenderwick) &&
           !KeyExists(HKEY_LOCAL_MACHINE, SRegKey_UninstallProduct) &&
           Value(HKEY_CURRENT_USER, kRun, SRegValue_WindowsRun_Zentyp) == "<none>";
  }

  test::RecordingLauncher& launcher_;
};

// Adds the opening and closing lines around the expected ones; a cancelled uninstall writes them
// too. The version is asked for at run time, so the tests need no change when it does.
std::vector<std::string> Lines(std::initializer_list<std::string> middle) {
  const std::string version = GetVersionString();
  std::vector<std::string> lines{"Zentyp " + version + " uninstall started."};
  lines.insert(lines.end(), middle);
  lines.push_back("Zentyp " + version + " uninstall ended.  See previous messages for status.");
  return lines;
}

TEST_F(ProductTest, UninstallRemovesTheProductAndHandsTheProgramToTheCleanupProgram) {
  forms_.Answer(mrOk, true);
  EXPECT_TRUE(ProductUninstall(false));
  const std::string temp = GetTempPath();
  // Comparing the whole log also fixes the order of the steps. The clean-up program must be copied
  // before its source, ztuninst.bin, is deleted from the product folder, and it is started last,
  // when the rest is done.
  EXPECT_EQ(Log(), Lines({
                       "Uninstalling from " + kFolder,
                       "Displaying Uninstall Dialog",
                       "Uninstalling all packages",
                       "Deactivating uninstalled keyboards",
                       "Removing Zentyp Startup registry entry",
                       "Removing Zentyp Uninstall registry entry",
                       "Removing file associations",
                       "Removing all other Zentyp registry entries",
                       "Copying ztuninst.bin to '" + temp + "ztuninst.exe'",
                       "Deleting files from Zentyp directory",
                       "Left in place: '" + kFolder + "other.txt'",
                       "Deleting file '" + kFolder + "zentyp.chm'",
                       "Deleting file '" + kFolder + "zentyp.exe'",
                       "Deleting file '" + kFolder + "zentyp32.dll'",
                       "Deleting file '" + kFolder + "ztuninst.bin'",
                       "Removing Zentyp Start Menu entries",
                       "Deleted '" + kUserMenu + "' (removedir)",
                       "Starting uninstall cleanup program ztuninst.exe",
                   }));
  ASSERT_EQ(forms_.Calls().size(), 1u);
  EXPECT_EQ(forms_.Calls()[0].entry, "ShowUninstallProductForm");
  EXPECT_EQ(forms_.Calls()[0].iconResId, 6);
  EXPECT_TRUE(forms_.Calls()[0].isProduct);
  EXPECT_EQ(PlatformService<ApplicationIcon>().current, 6);
  // ztshell.exe is the program that is running, and Windows does not delete a running program's
  // file, so it is left to the clean-up program. lpng.dll is passed as well, although the fixture
  // creates no such file.
  EXPECT_EQ(CleanupArguments(), kFolder + "ztshell.exe " + kFolder + "lpng.dll");
  EXPECT_TRUE(Exists(temp + "ztuninst.exe"));
  EXPECT_TRUE(Exists(kFolder + "ztshell.exe"));
  // Subfolders are not entered: this file stays and the log does not mention it, unlike other.txt,
  // which is logged as left.
  EXPECT_TRUE(Exists(kFolder + "Sub\\keep.txt"));
  EXPECT_TRUE(Exists(kFolder + "other.txt"));
  EXPECT_FALSE(Exists(kUserMenu));
  EXPECT_TRUE(ProductKeysGone());
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kRun, "other"), "kept");
  EXPECT_TRUE(prompts_.Texts().empty());
}

TEST_F(ProductTest, TheRuntimeRunningOrACancelRemovesNothing) {
  // The runtime is recognised by its named mutex, so holding one here is enough to make it seem to
  // be running.
  HANDLE runtime = CreateMutex(true, SRuntimeMutex);
  ASSERT_NE(runtime, nullptr);
  EXPECT_FALSE(ProductUninstall(false));
  EXPECT_EQ(Log(), Lines({"Uninstalling from " + kFolder,
                          "Uninstall cancelled: Zentyp is currently running"}));
  // The install is silent, yet it still shows its message and returns mrCancel, as prompts_
  // confirms below.
  EXPECT_EQ(ProductInstall(true, true), mrCancel);
  EXPECT_EQ(prompts_.Texts(),
            (std::vector<std::string>{
                "Zentyp is currently running.  You must exit Zentyp before uninstalling.",
                "Zentyp is currently running.  You must exit Zentyp before installing a new "
                "version."}));
  // Must be closed before the second half, where the refusal has to come from the dialog and not
  // from the mutex.
  CloseHandle(runtime);

  forms_.Answer(mrCancel);
  EXPECT_FALSE(ProductUninstall(false));
  EXPECT_EQ(Log(), Lines({"Uninstalling from " + kFolder, "Displaying Uninstall Dialog",
                          "Uninstalling cancelled by user"}));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, SRegKey_Zentyp60));
  EXPECT_TRUE(Exists(kFolder + "other.txt"));
  EXPECT_TRUE(Exists(kUserMenu));
  EXPECT_EQ(CleanupArguments(), "not started");
}

// The product folder may hold other programs' files: only what the setup copied there (as it
// recorded, or for a product set up before that record, what this build's installation set
// copies) and its install log go.
TEST_F(ProductTest, OnlyTheProductsOwnFilesAreDeleted) {
  // An empty record means the value is not written and the built-in list decides. The cases differ
  // in two files: addin.zta is recorded but not in that list, zthelp is in the list but not
  // recorded. "ZENTYP.EXE" in the record matches zentyp.exe on the disk, so case does not count,
  // and zt60inst.log goes in both cases without being recorded.
  struct Case {
    const char* name;
    std::optional<std::string> record;
    std::vector<std::string> deleted, left;
  } cases[] = {
      {"recorded",
       "ztshell.exe|ZENTYP.EXE|zentyp32.dll|zentyp.chm|zlicence.htm|ztuninst.bin|addin.zta",
       {"addin.zta", "zentyp.chm", "zentyp.exe", "zentyp32.dll", "zlicence.htm", "zt60inst.log",
        "ztuninst.bin"},
       {"notes.txt", "other.txt", "othertool.exe", "zthelp"}},
      {"set up before the record",
       std::nullopt,
       {"zentyp.chm", "zentyp.exe", "zentyp32.dll", "zlicence.htm", "zt60inst.log", "zthelp",
        "ztuninst.bin"},
       {"addin.zta", "notes.txt", "other.txt", "othertool.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file :
         {"ztshell.exe", "zentyp.exe", "zentyp32.dll", "zentyp.chm", "zlicence.htm", "ztuninst.bin",
          "zthelp", "addin.zta", "zt60inst.log", "notes.txt", "othertool.exe"})
      WriteFile(kFolder + file, file);
    // Both cases share one machine, so what the previous uninstall removed is written again.
    // "product files" is absent in the second case because the first uninstall deleted the key
    // holding it, which the check at the end of the loop confirms.
    SetValue(HKEY_LOCAL_MACHINE, SRegKey_Zentyp60, SRegValue_RootPath, kFolder);
    if (c.record) SetValue(HKEY_LOCAL_MACHINE, SRegKey_Zentyp60, "product files", *c.record);
    EXPECT_TRUE(ProductUninstall(true));
    const std::vector<std::string> log = Log();
    auto logged = [&](const std::string& line) {
      return std::find(log.begin(), log.end(), line) != log.end();
    };
    for (const std::string& file : c.deleted) {
      EXPECT_FALSE(Exists(kFolder + file)) << file;
      EXPECT_TRUE(logged("Deleting file '" + kFolder + file + "'")) << file;
    }
    for (const std::string& file : c.left) {
      EXPECT_TRUE(Exists(kFolder + file)) << file;
      EXPECT_TRUE(logged("Left in place: '" + kFolder + file + "'")) << file;
    }
    EXPECT_TRUE(Exists(kFolder + "ztshell.exe"));  // the clean-up program's
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, SRegKey_Zentyp60));
    // Starts add up in the launcher over the cases, so they are cleared for the next one.
    launcher_.starts.clear();
  }
}

// Where installing and uninstalling keyboards needs an administrator, so does uninstalling the
// product: a normal user is told so before anything is asked or removed.
TEST_F(ProductTest, ANormalUserIsRefusedTheUninstallWhereKeyboardsNeedAnAdministrator) {
  BecomeUser();
  // "98" has to come last: its uninstall goes through and removes the product, while the refused
  // ones leave everything in place for the next system.
  for (const char* system : {"nt4", "2000", "xp", "98"}) {
    SCOPED_TRACE(system);
    machine_->MutableConfig().version = OsVersionFromName(system);
    const bool refused = std::string(system) != "98";
    for (bool silent : refused ? std::vector<bool>{false, true} : std::vector<bool>{true}) {
      prompts_.Clear();
      EXPECT_EQ(ProductUninstall(silent), !refused);
      // The checks below describe a refusal. The successful run is checked once, after the loops.
      if (!refused) break;
      EXPECT_EQ(Log(), Lines({"Uninstalling from " + kFolder,
                              "Uninstall cancelled: administrator rights are needed"}));
      // The refusal is shown in a silent run too, and it comes before the uninstall dialog, so no
      // form is called.
      EXPECT_EQ(prompts_.Texts(),
                std::vector<std::string>{"You must be an administrator to uninstall Zentyp."});
      EXPECT_TRUE(forms_.Calls().empty());
      EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, SRegKey_UninstallProduct));
      EXPECT_EQ(Value(HKEY_CURRENT_USER, kRun, SRegValue_WindowsRun_Zentyp), "\"x\"");
      EXPECT_TRUE(Exists(kFolder + "zentyp32.dll"));
      EXPECT_TRUE(Exists(kUserMenu));
      EXPECT_EQ(CleanupArguments(), "not started");
    }
  }
  EXPECT_TRUE(ProductKeysGone());  // by the uninstall the 95 family lets run
}

// A file in use is scheduled for deletion and the clean-up program asks for the restart. One
// that cannot be scheduled either (nothing more can be) is logged as staying, and no restart
// is asked for it.
class ProductFileInUse : public ProductTest, public testing::WithParamInterface<bool> {};

TEST_P(ProductFileInUse, AsksTheCleanupProgramForTheRestartOnlyWhenScheduled) {
  const bool schedulable = GetParam();
  auto faults = std::make_unique<InjectedFileFaults>();
  // Deleting this one file fails with the error Windows gives for a file that another process
  // holds open; the other files are deleted as usual.
  faults->Fail(FileOperation::Delete, kFolder + "zentyp32.dll", ERROR_SHARING_VIOLATION);
  machine_->Replace<FileFaults>(std::move(faults));
  if (!schedulable) test::FillPendingOperations();
  EXPECT_TRUE(ProductUninstall(true));
  std::vector<std::string> log = Log();
  // The third line, after the opening one and "Uninstalling from": a silent run writes it where
  // the other would log the dialog.
  EXPECT_EQ(log[2], "Uninstalling silently: fonts are kept");
  const std::string file = kFolder + "zentyp32.dll";
  const std::string line =
      schedulable ? "Deleting file '" + file + "': File in use, will be deleted after next reboot"
                  : "Deleting '" + file +
                        "': In use, and it could not be scheduled for deletion after next reboot";
  EXPECT_NE(std::find(log.begin(), log.end(), line), log.end());
  EXPECT_EQ(test::ScheduledForDeletion(file), schedulable);
  // "-R" goes before the two files when the library was scheduled; otherwise the arguments are the
  // same as for an ordinary uninstall.
  EXPECT_EQ(CleanupArguments(), std::string(schedulable ? "-R " : "") + kFolder + "ztshell.exe " +
                                    kFolder + "lpng.dll");
  EXPECT_TRUE(forms_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Scheduling, ProductFileInUse, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           // gtest puts this text into the test's name, where it accepts letters,
                           // digits and underscores.
                           return info.param ? "schedulable" : "nothingCanBeScheduled";
                         });

TEST_F(ProductTest, FoldersThatAreNoInstalledProductKeepTheirFiles) {
  struct Case {
    const char* name;
    std::string rootPath;
  } cases[] = {
      {"empty root path", ""},
      {"relative", "Zentyp\\"},
      {"installation set", kFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorded folder decides whether files may be deleted at all. The first two cases have no
    // absolute path; the third has the right one, but the ztredist.inf written below marks the
    // folder as an installation set.
    SetProduct(c.rootPath);
    if (c.rootPath == kFolder) WriteFile(kFolder + "ztredist.inf", "[Package]\r\nVersion=6.0\r\n");
    // The uninstall of the case before removed the Run value and the menu folder, so both are made
    // again.
    SetValue(HKEY_CURRENT_USER, kRun, SRegValue_WindowsRun_Zentyp, "\"x\"");
    Links(kUserMenu, kLinks);
    EXPECT_TRUE(ProductUninstall(true));
    std::vector<std::string> log = Log();
    // ExtractFilePath gives the folder as the log shows it: '' for an empty root path, since
    // "ztshell.exe" has no folder part, and 'Zentyp\\' for the relative one.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Files left in place: '" + ExtractFilePath(c.rootPath + "ztshell.exe") +
                            "' is not an installed product folder"),
              log.end());
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("Deleting file", 0) == 0; }),
              0);
    EXPECT_TRUE(Exists(kFolder + "other.txt"));
    // Keeping the files does not stop the rest: registry entries and Start Menu folder still go,
    // but no clean-up program is started.
    EXPECT_TRUE(ProductKeysGone());
    EXPECT_FALSE(Exists(kUserMenu));
    EXPECT_EQ(CleanupArguments(), "not started");
    EXPECT_TRUE(prompts_.Texts().empty());
  }
}

TEST_F(ProductTest, WithoutACopiedCleanupProgramThisRunSchedulesTheRestAndAsks) {
  // Without this file there is nothing to copy to the temporary folder, so the copy step fails and
  // is logged once.
  ASSERT_TRUE(DeleteFile(kFolder + "ztuninst.bin"));
  const std::string temp = GetTempPath();
  // A copy left by an earlier run lies where the new one would go; it must not be started in its
  // place.
  WriteFile(temp + "ztuninst.exe", "a stale one");
  prompts_.Answer(mrCancel);
  EXPECT_TRUE(ProductUninstall(true));
  EXPECT_EQ(CleanupArguments(), "not started");
  std::vector<std::string> log = Log();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind("Unable to copy ", 0) == 0; }),
            1);
  // This run does what would have been left to the clean-up program: it schedules ztshell.exe and
  // asks for the restart itself, even though it is silent.
  EXPECT_TRUE(test::ScheduledForDeletion(kFolder + "ztshell.exe"));
  EXPECT_EQ(prompts_.Texts(), std::vector<std::string>{SRestartToRemoveFiles});
}

TEST_F(ProductTest, RunFromAnotherCopyTheInstalledProgramIsHandedOver) {
  // The program now runs from another folder, but the file handed over is still the one in the
  // product folder, and the uninstall leaves it there for the clean-up program.
  machine_->MutableConfig().programPath = "Z:\\opt\\build\\bin\\ztshell.exe";
  EXPECT_TRUE(ProductUninstall(true));
  EXPECT_EQ(CleanupArguments(), kFolder + "ztshell.exe " + kFolder + "lpng.dll");
  EXPECT_TRUE(Exists(kFolder + "ztshell.exe"));
}

TEST_F(ProductTest, StartMenuFoldersAreFoundByTheirLinks) {
  // In the first case one of the four links is enough for the user's folder to go. In the second
  // the user's folder has the right name but holds notes.txt and no links, so it stays and the
  // all-users folder is removed.
  struct Case {
    const char* name;
    std::vector<std::string> userLinks;  // in a user's folder of that name
    bool userFiles;                      // and a file of the user's there
    bool common;                         // the all-users folder with all four links
    bool userFolderLeft;
  } cases[] = {
      {"missing links", {"Zentyp"}, false, false, false},
      {"all-users with a user's folder of that name", {}, true, true, true},
      {"all-users alone", {}, false, true, false},  // no user's folder at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a machine of its own, without the menu folder the fixture's constructor made;
    // the prompts are therefore checked through m.
    test::InstallMachine m;
    // An empty root path keeps the deletion of product files out of these cases, and the shell
    // path is set to match.
    SetValue(HKEY_LOCAL_MACHINE, SRegKey_Zentyp60, SRegValue_RootPath, "");
    ZTShellPath = "ztshell.exe";
    if (!c.userLinks.empty()) Links(kUserMenu, c.userLinks);
    if (c.userFiles) WriteFile(kUserMenu + "\\notes.txt", "mine");
    if (c.common) Links(kCommonMenu, kLinks);
    EXPECT_TRUE(ProductUninstall(true));
    EXPECT_EQ(Exists(kUserMenu), c.userFolderLeft);
    EXPECT_FALSE(Exists(kCommonMenu));
    // Any other entry would mean that a menu folder was scheduled for the next restart instead of
    // being deleted at once.
    for (const PendingFileOperation& op : test::PendingOperations())  // the log's only
      EXPECT_NE(op.source.find("zt60unin.log"), std::string::npos) << op.source;
    EXPECT_TRUE(m.prompts_.Texts().empty());
  }
}

TEST_F(ProductTest, AnExceptionIsLoggedAndNoCleanupProgramStarts) {
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(std::string(SRegKey_Zentyp60) + "\\Installed Keyboards\\Bad", true));
    // An integer where the keyboard's file name is expected makes the uninstall throw when it
    // reads the value.
    reg.WriteInteger("zentyp file", 1);
  }
  EXPECT_THROW(ProductUninstall(true), Exception);
  std::vector<std::string> log = Log();
  // Guards the index below, since size() - 2 would wrap round to a huge number for a log of fewer
  // than two lines.
  ASSERT_GE(log.size(), 3u);
  // Second from the end, so a closing line still follows although the exception goes on to the
  // caller.
  EXPECT_EQ(log[log.size() - 2],
            "Exception ERegistryException occurred: Invalid data type for 'zentyp file'");
  // The step that removes this key comes after the one that threw, so the product is still
  // registered.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, SRegKey_Zentyp60));
  EXPECT_EQ(CleanupArguments(), "not started");
}

TEST_F(ProductTest, UninstallDeactivatesTheRemovedKeyboards) {
  WriteKeyboard("C:\\in\\Test.ztx");
  ASSERT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
  // The active entry is written by hand for a keyboard that is really installed. The uninstall
  // removes the keyboard first and then deactivates those no longer installed, so the entry must
  // be gone afterwards.
  SetValue(HKEY_CURRENT_USER, std::string(SRegKey_Zentyp60) + "\\Active Keyboards\\Test",
           "zentyp active hotkey", "0");
  EXPECT_TRUE(ProductUninstall(true));
  EXPECT_FALSE(
      KeyExists(HKEY_CURRENT_USER, std::string(SRegKey_Zentyp60) + "\\Active Keyboards\\Test"));
}

TEST_F(ProductTest, TheRuntimeLibraryIsLockedWhenItCannotBeOpenedAlone) {
  const std::string dll = kFolder + "zentyp32.dll";
  EXPECT_FALSE(IsRuntimeDllLocked());  // free
  int fd = open(HostPath(dll).c_str(), O_RDONLY | O_CLOEXEC);
  // The fixture writes each file's own name as its content, so the library is 12 bytes long, the
  // length of "zentyp32.dll", and all of it is mapped. The mapping keeps the file in use after the
  // descriptor is closed. If open fails, so does mmap, and the assertion below reports it.
  void* map = mmap(nullptr, 12, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  ASSERT_NE(map, MAP_FAILED);
  EXPECT_TRUE(IsRuntimeDllLocked());  // mapped
  std::string users;
  ListRuntimeDllUsers(users);
  // This process holds the mapping, so its own name is listed, in the form the in-use message
  // takes: three spaces, the name, a line end.
  EXPECT_NE(users.find("   test_install\r\n"), std::string::npos) << users;
  munmap(map, 12);
  BecomeUser();  // may not be written under Program Files
  EXPECT_TRUE(IsRuntimeDllLocked());
  EXPECT_TRUE(prompts_.Texts().empty());

  machine_->MutableConfig().administrator = true;
  // The administrator state is cached, so changing the configuration alone would not undo
  // BecomeUser for the steps that follow.
  ResetAdministratorCacheForTests();

  // From here the library is taken away step by step: the file, the value naming its folder, then
  // the whole key. None of these counts as locked, so a machine without the product can be
  // installed on.
  ASSERT_TRUE(DeleteFile(dll));
  EXPECT_FALSE(IsRuntimeDllLocked());  // no file
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(SRegKey_Zentyp60, false));
  reg.DeleteValue(SRegValue_RootPath);
  reg.CloseKey();
  EXPECT_FALSE(IsRuntimeDllLocked());  // no value
  ASSERT_TRUE(reg.DeleteKey(SRegKey_Zentyp60));
  EXPECT_FALSE(IsRuntimeDllLocked());  // no key
}

// A normal user may not replace the runtime library (it counts as in use): a restart would not
// help him, so he is told what would.
TEST_F(ProductTest, TheSetupTellsANormalUserToBeAnAdministrator) {
  BecomeUser();
  // Makes sure the library counts as in use here, so the setup has to choose between this message
  // and the question about restarting.
  ASSERT_TRUE(IsRuntimeDllLocked());
  EXPECT_EQ(ProductInstall(false, true), mrCancel);
  EXPECT_EQ(prompts_.Texts(),
            std::vector<std::string>{"You must be an administrator to install Zentyp."});
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kRun, SRegValue_WindowsRun_Zentyp), "\"x\"");
  EXPECT_FALSE(RestartRequested());
  EXPECT_TRUE(forms_.Calls().empty());
}

TEST_F(ProductTest, TheSetupAsksWhenTheRuntimeLibraryIsInUseAndOpensTheWizardOtherwise) {
  // The fake list supplies the names for the message, while the descriptor opened below is what
  // makes the library count as in use; the prompt needs both.
  test::InstallFakeProcessModules().processes = {
      {41, {"C:\\Apps\\editor.exe", kFolder + "zentyp32.dll"}}};
  const std::string dll = HostPath(kFolder + "zentyp32.dll");
  int fd = open(dll.c_str(), O_RDONLY | O_CLOEXEC);  // what makes it count as in use
  ASSERT_GE(fd, 0);
  // No has to come before Yes: the restart request and the removal of the Run value are not undone
  // between the answers. Without that value the old version is not started from the Run key at the
  // next logon, where it would hold the library again.
  for (int answer : {mrNo, mrYes}) {
    prompts_.Clear();
    prompts_.Answer(answer);
    EXPECT_EQ(ProductInstall(false, true), mrCancel);
    ASSERT_EQ(prompts_.Prompts().size(), 1u);
    EXPECT_EQ(prompts_.Prompts()[0].text,
              "Some of the Zentyp files are currently in use by the following applications:\r\n"
              "   editor.exe\r\n\r\nAll these applications must be closed before you can "
              "install the new version.  Alternatively, you can restart Windows before "
              "installing.\r\n\r\nDo you want to restart Windows now?");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, kRun, SRegValue_WindowsRun_Zentyp),
              answer == mrYes ? "<none>" : "\"x\"");
    EXPECT_EQ(RestartRequested(), answer == mrYes);
  }
  // The library is free from here on, even though the fake list still names editor.exe, so the
  // list alone does not hold up the setup.
  close(fd);
  EXPECT_TRUE(forms_.Calls().empty());

  forms_.Answer(mrOk);
  // The first argument reaches the form as silent and the second as createStartMenu. They differ
  // here, so exchanging them would be noticed.
  EXPECT_EQ(ProductInstall(true, false), mrOk);
  ASSERT_EQ(forms_.Calls().size(), 1u);
  EXPECT_EQ(forms_.Calls()[0].entry, "ShowAppInstallForm");
  EXPECT_TRUE(forms_.Calls()[0].silent);
  EXPECT_FALSE(forms_.Calls()[0].createStartMenu);
}

}  // namespace
}  // namespace zt
