/*
 * Checks how UninstallPackage takes away a package's keyboards, files, shortcuts, fonts, registry
 * keys and folder, and how it leaves alone what is not the package's own. Most tests plant the
 * installed state by hand, so they can also describe packages that are damaged or name things
 * outside their folders. The font test runs the real installer instead, because the uninstall
 * depends on a record the installer writes. Removal is judged by the machine's state afterwards,
 * along with the result, the messages and the window messages sent.
 */
#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "core/runtime.h"
#include "core/shell_path.h"
#include "install/install_package.h"
#include "install/uninstall.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/windows.h"
#include "tests/install/install_machine.h"
#include "tests/support/font_recorder.h"
#include "tests/support/font_writer.h"
#include "tests/support/package_archive_writer.h"
#include "tests/support/package_writer.h"
#include "tests/support/pending_operations.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using test::InstallMachine;
using test::InstallTest;
using test::kAllUsersRoot;
using test::kKeyboards;
using test::kLayouts;
using test::kPackages;

// The Add/Remove Programs key ends in the package's short name, Pkg, not in its description.
const std::string kUninstallPackage =
    std::string(regnames::SRegKey_Uninstall) + "\\Zentyp Package Pkg";
// Ends in a backslash so that file names can be added directly. Messages and the restart list name
// the folder without it, hence ExcludeTrailingBackslash further down.
const std::string kFolder = kAllUsersRoot + "_Package\\Pkg\\";
const std::string kPrograms = "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\";
// The Programs folder of the user who is logged on, beside the shared one above.
const std::string kUserPrograms = "C:\\Documents and Settings\\tester\\Start Menu\\Programs\\";

// A package installed for all users as the package installer leaves it: its folder with the
// description, a member keyboard and a readme; its key, the keyboard's key and layout key,
// and its Add/Remove Programs entry. Tests change the description before Plant().
struct PlantedPackage {
  // Only prepares the description; nothing reaches the machine before Plant(). The machine is held
  // by reference and has to outlive this object.
  explicit PlantedPackage(InstallMachine& machine) : m(machine) {
    inf.Info("name", "Test package", "")
        .File("Keyboard", "Test.ztx")
        .File("Readme", "readme.txt")
        .File("Description", "ztp.inf");
  }
  // Needs administrator rights, as it writes under HKEY_LOCAL_MACHINE; a test of a normal user
  // changes the account afterwards. The description is built here, so later changes to inf have no
  // effect.
  void Plant() {
    m.WriteFile(kFolder + "ztp.inf", inf.Build());
    m.WriteKeyboard(kFolder + "Test.ztx");
    m.WriteFile(kFolder + "readme.txt", "readme");
    m.SetValue(HKEY_LOCAL_MACHINE, kPackages + "Pkg", "package inf file", kFolder + "ztp.inf");
    m.SetValue(HKEY_LOCAL_MACHINE, kPackages + "Pkg", "package description", "Test package");
    Member(HKEY_LOCAL_MACHINE, "Test", "Pkg");
    m.SetValue(HKEY_LOCAL_MACHINE, kUninstallPackage, "DisplayName", "Zentyp Package - Test");
  }
  // Writes registry records only; the keyboard file is the caller's business. Every member gets
  // the same id, so a second one for all users shares the layout key 000105FE and replaces its
  // text. A per-user member gets no layout key, just as a per-user install makes none.
  void Member(HKEY root, const std::string& name, const std::string& package) {
    m.SetValue(root, kKeyboards + name, "zentyp file", kFolder + name + ".ztx");
    m.SetValue(root, kKeyboards + name, "zentyp keyboard id", "000105FE");
    m.SetValue(root, kKeyboards + name, "package name", package);
    if (root == HKEY_LOCAL_MACHINE)
      m.SetValue(HKEY_LOCAL_MACHINE, kLayouts + "000105FE", "layout text", name);
  }
  InstallMachine& m;
  test::PackageInfWriter inf;
};

// Stands in for the running program: it has that program's window class and title, so messages
// meant for it arrive here and are noted by name in the order received.
class PackageWindow {
 public:
  PackageWindow()
      : window_(SRuntimeWindowClass, SRuntimeWindowTitle, [this](UINT msg, WPARAM, LPARAM) {
          // WM_FONTCHANGE is a system message without a registered name, so it is noted by its
          // number. The handler captures this, so the object must stay where it was built.
          names_.push_back(msg == WM_FONTCHANGE ? "0x001D" : RegisteredMessageName(msg));
        }) {}
  std::vector<std::string> Received() {
    // Waiting messages are delivered first, or the list would lack them. Names add up over several
    // calls.
    window_.Dispatch();
    return names_;
  }

 private:
  MessageWindow window_;
  std::vector<std::string> names_;
};

TEST_F(InstallTest, APackageUninstallRemovesItsMembersFilesRecordsAndTellsTheMachine) {
  // Has to exist before the uninstall starts, or there would be no window to receive the messages.
  PackageWindow runtime;
  PlantedPackage package(*this);
  package.Plant();
  // The second argument is the form's "remove fonts" answer.
  forms_.Answer(mrOk, false);
  EXPECT_EQ(UninstallPackage("Pkg", 0, "Test keyboard"), urDone);
  ASSERT_EQ(forms_.Calls().size(), 1u);
  EXPECT_EQ(forms_.Calls()[0].entry, "ShowUninstallPackageForm");
  EXPECT_EQ(forms_.Calls()[0].packageName, "Test package");
  EXPECT_EQ(forms_.Calls()[0].keyboardName, "Test keyboard");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kPackages + "Pkg"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kLayouts + "000105FE"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallPackage));
  EXPECT_FALSE(Exists(kFolder));
  EXPECT_TRUE(prompts_.Texts().empty());
  // The whole list is compared, so each message must come once and in this order. The font message
  // is expected even though this package holds no font.
  EXPECT_EQ(runtime.Received(), (std::vector<std::string>{"0x001D", SWM_ZentypRefresh}));
}

TEST_F(InstallTest, AKeyboardOfAPackageIsRemovedWithItsPackage) {
  PlantedPackage package(*this);
  package.Plant();
  forms_.Answer(mrOk, false);
  // The "package name" value leads from the keyboard to its package, so the package's form is
  // shown and the whole package goes, not the keyboard alone.
  EXPECT_EQ(UninstallKeyboard("Test", 0), urDone);
  ASSERT_EQ(forms_.Calls().size(), 1u);
  EXPECT_EQ(forms_.Calls()[0].entry, "ShowUninstallPackageForm");
  EXPECT_TRUE(forms_.Calls()[0].keyboardInPackage);
  EXPECT_EQ(forms_.Calls()[0].keyboardName, "Test keyboard");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kPackages + "Pkg"));
  EXPECT_FALSE(Exists(kFolder));
}

// Names in the description came with the archive: only those that stay in their folders are
// acted on, and only the package's own keyboards and shortcuts go.
TEST_F(InstallTest, APackageTouchesNothingOutsideItsOwnFoldersAndRecords) {
  PlantedPackage package(*this);
  package.inf.File("Escape", "..\\..\\outside.txt")
      .File("Drive", "C:\\victim.txt")
      .File("Other root keyboard", "Other.ztx")
      .File("Other package keyboard", "Foreign.ztx")
      .StartMenu("Shared", true, true)
      .StartMenuEntry("Help", "readme.txt", "")
      .StartMenuEntry("..\\..\\Escape", "readme.txt", "");
  package.Plant();
  // Lies where the first name would lead: two folders up from _Package\Pkg is the all-users root
  // itself.
  WriteFile(kAllUsersRoot + "outside.txt", "x");
  WriteFile("C:\\victim.txt", "x");
  WriteFile(kPrograms + "Shared\\Help.lnk", "link");
  WriteFile(kPrograms + "Shared\\Uninstall Test package.lnk", "link");
  WriteFile(kPrograms + "Shared\\Another program.lnk", "link");
  WriteFile(kPrograms + "Escape.lnk", "link");
  // A member name whose keyboard is another package's, or a per-user keyboard of that name.
  package.Member(HKEY_LOCAL_MACHINE, "Foreign", "OtherPackage");
  package.Member(HKEY_CURRENT_USER, "Other", "Pkg");
  // The file is really there and listed, so only the record naming OtherPackage protects that
  // keyboard.
  WriteKeyboard(kFolder + "Foreign.ztx");

  // Entries that are passed over do not lower the result.
  EXPECT_EQ(UninstallPackage("Pkg", ufSilent, ""), urDone);
  EXPECT_TRUE(Exists(kAllUsersRoot + "outside.txt"));
  EXPECT_TRUE(Exists("C:\\victim.txt"));
  EXPECT_FALSE(Exists(kPrograms + "Shared\\Help.lnk"));
  // No entry of the description names this shortcut; its name is made from the package's name.
  EXPECT_FALSE(Exists(kPrograms + "Shared\\Uninstall Test package.lnk"));
  // Another program's link keeps the shared folder from being emptied, and it must survive the
  // removal of its neighbours.
  EXPECT_TRUE(Exists(kPrograms + "Shared\\Another program.lnk"));
  EXPECT_TRUE(Exists(kPrograms + "Escape.lnk"));
  // This keyboard is spared because its record names another package. The next is spared although
  // its record says Pkg, because it is under the user's root while the package is installed for
  // all users.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Foreign"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kKeyboards + "Other"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"));
}

// A path recorded under [Uninstall] takes the place of the description's own, which is why those
// rows call the latter "ignored". It is followed only inside a Programs folder: the tester's
// Programs\Mine is cleared and removed, while C:\WINDOWS is not touched. The Programs folder stays
// even when the package put its shortcut directly in it.
TEST(UninstallPackage, RemovesEmptiedStartMenuFoldersButNeverTheProgramsFolder) {
  struct Case {
    const char* name;
    const char* startMenuPath;  // the description's
    const char* uninstallPath;  // [Uninstall] StartMenuPath; null: none
    std::string link;           // the package's shortcut
    // Tells of the folder that directly holds the shortcut; for the nested row that is Maker\Pkg,
    // not Maker.
    bool folderKept;            // the shortcut's folder after
  } cases[] = {
      {"own folder", "Pkg", nullptr, kPrograms + "Pkg\\Help.lnk", false},
      {"nested folder", "Maker\\Pkg", nullptr, kPrograms + "Maker\\Pkg\\Help.lnk", false},
      {"the Programs folder", "", nullptr, kPrograms + "Help.lnk", true},
      {"recorded path", "ignored", "C:\\Documents and Settings\\tester\\Start Menu\\Programs\\Mine",
       kUserPrograms + "Mine\\Help.lnk", false},
      {"recorded path outside", "ignored", "C:\\WINDOWS", "C:\\WINDOWS\\Help.lnk", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMachine m;
    PlantedPackage package(m);
    package.inf.StartMenu(c.startMenuPath, true, false).StartMenuEntry("Help", "readme.txt", "");
    if (c.uninstallPath)
      package.inf.Line("Uninstall", std::string("StartMenuPath=") + c.uninstallPath);
    package.Plant();
    m.WriteFile(c.link, "link");
    EXPECT_EQ(UninstallPackage("Pkg", ufSilent, ""), urDone);
    // The one row whose shortcut has to stay, since its recorded path is not followed.
    const bool outside = std::string(c.name) == "recorded path outside";
    EXPECT_EQ(m.Exists(c.link), outside);
    EXPECT_EQ(m.Exists(ExtractFileDir(c.link)), c.folderKept);
    EXPECT_TRUE(m.Exists(kPrograms));
  }
}

// The name of a row also selects its setup below, by whole name, by beginning or by a part of it.
// Renaming a row therefore changes what it tests.
TEST(UninstallPackage, ReportsWhatItCouldNotFindOrRemove) {
  const std::string folderLeft = "The directory '" + ExcludeTrailingBackslash(kFolder) +
                                 "' could not be removed, nor scheduled for removal on the next "
                                 "reboot.";
  struct Case {
    const char* name;
    TUninstallResult result;
    std::vector<std::string> messages;
  } cases[] = {
      {"not installed", urFailed, {"The package installation could not be found."}},
      {"no description value", urFailed, {"The package installation could not be found."}},
      {"not an administrator",
       urCancelled,
       {"You must be an administrator to uninstall this keyboard."}},
      {"a file left behind", urRebootNeeded, {}},
      {"the folder gone", urDone, {}},
      // What no restart would remove stays, is said to, and fails the uninstall.
      {"a file left behind, nothing can be scheduled", urFailed, {folderLeft}},
      {"a file in use, nothing can be scheduled",
       urFailed,
       {"The file '" + kFolder +
            "readme.txt' is currently in use and could not be scheduled for deletion on the next "
            "reboot.",
        folderLeft}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMachine m;
    PlantedPackage package(m);
    const std::string name = c.name;
    if (name == "not installed") {
      // An Add/Remove Programs entry with no package behind it, as a stale leftover.
      m.SetValue(HKEY_LOCAL_MACHINE, kUninstallPackage, "DisplayName", "stale");
    } else {
      package.Plant();
    }
    if (name == "no description value") {
      TRegistry reg;
      reg.SetRootKey(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(reg.OpenKey(kPackages + "Pkg", false));
      // The package's key remains but no longer tells where the description is, and the uninstall
      // reports the same as for no package at all.
      reg.DeleteValue("package inf file");
    }
    // Only after planting, which needs the administrator's rights.
    if (name == "not an administrator") m.BecomeUser();
    // The comparison is of the beginning, so both rows that start this way get the file. The
    // description does not list notes.txt, so it is not deleted and the folder cannot be emptied.
    if (name.rfind("a file left behind", 0) == 0) m.WriteFile(kFolder + "notes.txt", "mine");
    if (name == "a file in use, nothing can be scheduled") {
      auto faults = std::make_unique<InjectedFileFaults>();
      faults->Fail(FileOperation::Delete, kFolder + "readme.txt", ERROR_SHARING_VIOLATION);
      Platform::Current().Replace<FileFaults>(std::move(faults));
    }
    if (name.find("nothing can be scheduled") != std::string::npos) test::FillPendingOperations();
    // Takes the folder away on the host, description included. The uninstall still ends in urDone
    // with no message.
    if (name == "the folder gone") test::RemoveTree(HostPath(kFolder));
    // Given the path of a package file that does not exist; its name without folder and extension,
    // Pkg, is what counts.
    EXPECT_EQ(UninstallPackage("C:\\somewhere\\Pkg.ztp", ufSilent, ""), c.result);
    EXPECT_EQ(m.prompts_.Texts(), c.messages);
    // Even a failed uninstall clears the entry, so a broken package does not stay in Add/Remove
    // Programs for good. Only the refusal for missing rights leaves it.
    EXPECT_EQ(m.KeyExists(HKEY_LOCAL_MACHINE, kUninstallPackage), name == "not an administrator");
    // With a full restart list the same leftover file keeps the folder in place, but then the
    // folder is not scheduled and the result is urFailed.
    EXPECT_EQ(test::ScheduledForDeletion(ExcludeTrailingBackslash(kFolder)),
              name == "a file left behind");
  }
}

// A package's fonts go only when asked for ("remove fonts" answered, or ufRemoveFonts in a
// silent run), and only those its install added: a font that was there before stays. A
// reinstall over the package keeps the record that its first install added the font.
TEST(UninstallPackage, RemovesTheFontsItsInstallAddedOnlyWhenAskedTo) {
  const std::string fonts = "C:\\WINDOWS\\Fonts\\";
  const std::string fontsKey = regnames::SRegKey_FontsNT;
  struct Case {
    const char* name;
    bool reinstalled;  // installed twice, the replace question answered OK
    bool silent;
    bool removeFonts;  // the answer's "remove fonts", or ufRemoveFonts when silent
  } cases[] = {
      {"answered Yes", false, false, true},
      {"answered No", false, false, false},
      {"silent with ufRemoveFonts", false, true, true},
      {"silent without", false, true, false},
      {"reinstalled", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMachine m;
    test::InstallFontRecorder();
    // A global shared by every test in the process; it is set for the case and cleared at its end.
    ZTShellPath = "C:\\Program Files\\Zentyp\\ztshell.exe";
    // The full name, followed by " (TrueType)", is the name of the registry value: family Newfont
    // gives "Newfont Regular (TrueType)".
    auto font = [](const std::string& family) {
      return test::FontWriter().Names(family, "Regular", family + " Regular").Build();
    };
    // "old.ttf" was installed before the package came.
    m.WriteFile(fonts + "old.ttf", font("Oldfont"));
    m.SetValue(HKEY_LOCAL_MACHINE, fontsKey, "Oldfont Regular (TrueType)", "old.ttf");
    test::PackageArchiveWriter pkg;
    pkg.inf.Info("name", "Test package", "");
    // The package brings both fonts, so its install finds one of them already present and adds
    // only the other.
    pkg.Add("new.ttf", font("Newfont")).Add("old.ttf", font("Oldfont"));
    pkg.WriteTo(HostPath("C:\\in\\Pkg.ztp"));
    ASSERT_EQ(InstallPackage("C:\\in\\Pkg.ztp", ifSilent), isInstalled);
    if (c.reinstalled) {
      m.prompts_.Answer(mrOk);
      ASSERT_EQ(InstallPackage("C:\\in\\Pkg.ztp", ifSilent), isInstalled);
    }
    // Read before the uninstall, which removes the folder holding the record. After a reinstall
    // new.ttf was already present at the second run, yet it has to read True still; taking it for
    // a font that was there before would leave it behind for good.
    EXPECT_EQ(TIniFile(kFolder + "fonts.inf").ReadString("UninstallFonts", "new.ttf", ""), "True");
    EXPECT_EQ(TIniFile(kFolder + "fonts.inf").ReadString("UninstallFonts", "old.ttf", ""), "False");

    // Not silent, the flag says the opposite of the answer, which wins.
    TUninstallFlags flags = c.removeFonts ? TUninstallFlags{ufRemoveFonts} : 0;
    if (c.silent) {
      flags |= ufSilent;
    } else {
      m.forms_.Answer(mrOk, c.removeFonts);
      // With Yes, flags starts as ufRemoveFonts and becomes 0 while the answer says remove, and
      // the font goes. With No, it starts as 0 and becomes ufRemoveFonts while the answer says
      // keep, and the font stays.
      flags ^= ufRemoveFonts;
    }
    // Leaving the fonts in place is a complete uninstall too, so the result is the same in every
    // row.
    EXPECT_EQ(UninstallPackage("Pkg", flags, ""), urDone);
    EXPECT_EQ(m.Exists(fonts + "new.ttf"), !c.removeFonts);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, fontsKey, "Newfont Regular (TrueType)") != "<none>",
              !c.removeFonts);
    // Holds even where fonts are removed: the record says False for this file, so neither it nor
    // its registration is touched.
    EXPECT_TRUE(m.Exists(fonts + "old.ttf"));
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, fontsKey, "Oldfont Regular (TrueType)"), "old.ttf");
    EXPECT_FALSE(m.KeyExists(HKEY_LOCAL_MACHINE, kPackages + "Pkg"));
    ZTShellPath.clear();
  }
}

}  // namespace
}  // namespace zt
