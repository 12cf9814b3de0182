/*
 * Builds package archives, installs them on an emulated Windows machine and checks what is left in
 * the registry, the package folder, the Start Menu and the temporary folder. A test fills a
 * writer, writes it to kArchive, calls InstallPackage and reads the result back with the small
 * helpers at the top. Dialogs and questions are answered from a script, so answers must be queued
 * before the install runs. Table tests make a fresh InstallMachine for each case, so files and
 * keys do not carry over, but ZTShellPath is a global and has to be set and cleared by hand.
 */
#include "install/install_package.h"

#include <poll.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/os_version.h"
#include "core/registry_layout.h"
#include "core/runtime.h"
#include "core/shell_path.h"
#include "install/install_file.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/shortcuts.h"
#include "platform/temp_files.h"
#include "platform/windows.h"
#include "tests/install/install_machine.h"
#include "tests/support/font_recorder.h"
#include "tests/support/font_writer.h"
#include "tests/support/package_archive_writer.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/ztx_writer.h"
#include "tests/support/zvk_writer.h"

namespace zt {
namespace {

using test::InstallMachine;
using test::InstallTest;
using test::kAllUsersRoot;
using test::kKeyboards;
using test::kPackages;
using test::kUserRoot;
using test::PackageArchiveWriter;

const std::string kPrograms = "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\";
const std::string kUserPrograms = "C:\\Documents and Settings\\tester\\Start Menu\\Programs\\";
// Follows from the base name of kArchive: "Pkg" is both the folder below _Package and the name of
// the registry key. Changing one constant means changing the other.
const std::string kFolder = kAllUsersRoot + "_Package\\Pkg\\";
const std::string kArchive = "C:\\in\\Pkg.ztp";
const std::string kFontsNT = regnames::SRegKey_FontsNT;

std::string Keyboard(const std::string& name) {
  return test::ZtxWriter().Texts(name, "(c) Test", "").LanguageID(0x0409).Build();
}

// The registry names a font by its full name and type, so Font("Newfont") is expected as "Newfont
// Regular (TrueType)".
std::string Font(const std::string& family) {
  return test::FontWriter().Names(family, "Regular", family + " Regular").Build();
}

// Whether the user's temporary folder holds anything: every install removes its folder.
bool TempFolderIsEmpty() {
  return std::filesystem::is_empty(HostPath(GetTempPath()));
}

std::string Ini(const std::string& file, const std::string& section, const std::string& key) {
  return TIniFile(file).ReadString(section, key, "<none>");
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. When the link cannot be
// read the test goes on, and the caller's checks of the fields may fail as well.
ShortcutInfo Link(const std::string& file) {
  ShortcutInfo info;
  EXPECT_TRUE(ReadShortcut(file, info)) << file;
  return info;
}

class InstallPackageTest : public InstallTest {
 protected:
  // The emulated machine is a base class, so it is ready before this body and before the two
  // recorders below are put in place.
  InstallPackageTest() {
    ZTShellPath = "C:\\Program Files\\Zentyp\\ztshell.exe";
    pkg.inf.Info("name", "Test package", "");
  }
  ~InstallPackageTest() override { ZTShellPath.clear(); }
  // Writes the archive from the current state of pkg each time, so a test can change pkg between
  // two calls and install the changed package.
  TInstallStatus Install(TInstallFlags flags = ifSilent, const std::string& archive = kArchive) {
    pkg.WriteTo(HostPath(archive));
    return InstallPackage(archive, flags);
  }

  PackageArchiveWriter pkg;
  test::FontRecorder& fonts_ = test::InstallFontRecorder();
  test::RecordingLauncher& launcher_ = test::InstallRecordingLauncher();
};

TEST_F(InstallPackageTest, RecordsCopiesInstallsMembersAndFontsAndCleansUp) {
  // Registers one of the package's two fonts beforehand, as file and as registry value, so that
  // the install meets both a known font and a new one.
  WriteFile("C:\\WINDOWS\\Fonts\\old.ttf", Font("Oldfont"));
  SetValue(HKEY_LOCAL_MACHINE, kFontsNT, "Oldfont Regular (TrueType)", "old.ttf");
  pkg.Add("Greek.ztx", Keyboard("Greek"))
      .Add("Greek.zvk", test::ZvkWriter().AssociatedKeyboard("Greek").Build())
      .Add("new.ttf", Font("Newfont"))
      .Add("old.ttf", Font("Oldfont"))
      .Add("readme.htm", "<p>read me</p>")
      .Add("unlisted.txt", "not in [Files]", false);

  // The window must exist before the install, since a broadcast reaches just the windows there are
  // at the time. Its messages wait until they are dispatched at the end of the test.
  std::vector<UINT> received;
  MessageWindow runtime(SRuntimeWindowClass, SRuntimeWindowTitle,
                        [&](UINT msg, WPARAM, LPARAM) { received.push_back(msg); });
  // Through InstallFile, as "-i" and the main window reach it.
  pkg.WriteTo(HostPath(kArchive));
  EXPECT_TRUE(InstallFile(kArchive, true));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kPackages + "Pkg", "package inf file"), kFolder + "ztp.inf");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kPackages + "Pkg", "package description"), "Test package");
  for (const char* file : {"ztp.inf", "Greek.ztx", "Greek.zvk", "new.ttf", "old.ttf", "readme.htm"})
    EXPECT_TRUE(Exists(kFolder + file)) << file;
  // The file is in the archive but its last argument kept it out of [Files], and that list decides
  // what is copied.
  EXPECT_FALSE(Exists(kFolder + "unlisted.txt"));
  // The member keyboard is not copied again and belongs to the package.
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Greek", "zentyp file"), kFolder + "Greek.ztx");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Greek", "package name"), "Pkg");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Greek", "visual keyboard"),
            kFolder + "Greek.zvk");
  // One font already registered: "False" for it, "True" for the other, in [Files] order.
  EXPECT_EQ(Ini(kFolder + "fonts.inf", "UninstallFonts", "new.ttf"), "True");
  EXPECT_EQ(Ini(kFolder + "fonts.inf", "UninstallFonts", "old.ttf"), "False");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kFontsNT, "Newfont Regular (TrueType)"), "new.ttf");
  // The font that was registered already is not loaded a second time.
  EXPECT_EQ(fonts_.loaded, std::vector<std::string>{HostPath("C:\\WINDOWS\\Fonts\\new.ttf")});
  EXPECT_EQ(
      Value(HKEY_LOCAL_MACHINE, std::string(regnames::SRegKey_Uninstall) + "\\Zentyp Package Pkg",
            "UninstallString"),
      "\"C:\\Program Files\\Zentyp\\ztshell.exe\" -up \"Pkg\"");
  // This package asks for no Start Menu items, so no folder is recorded for removal.
  EXPECT_EQ(Ini(kFolder + "ztp.inf", "Uninstall", "StartMenuPath"), "<none>");
  EXPECT_TRUE(prompts_.Texts().empty());
  EXPECT_TRUE(TempFolderIsEmpty());
  // The fonts change is broadcast, then the runtime told.
  pollfd fd{runtime.Fd(), POLLIN, 0};
  // Dispatches until nothing arrives for 100 ms. Stopping after the two expected messages would
  // hide a third, which the exact comparison below is meant to catch.
  while (poll(&fd, 1, 100) > 0)
    runtime.Dispatch();
  EXPECT_EQ(received, (std::vector<UINT>{WM_FONTCHANGE, RegisterWindowMessage(SWM_ZentypRefresh)}));
}

TEST_F(InstallPackageTest, ADescriptionNotListedInFilesIsNotCopied) {
  // The description is still in the archive, where the install needs it, but is left out of
  // [Files].
  pkg.ListDescription(false).Add("readme.htm", "r");
  EXPECT_EQ(Install(), isInstalled);
  EXPECT_FALSE(Exists(kFolder + "ztp.inf"));
  EXPECT_TRUE(Exists(kFolder + "readme.htm"));

  // With Start Menu items the installed description holds only the uninstall record.
  InstallMachine m;
  test::InstallFontRecorder();
  pkg.inf.StartMenu("Greek", true, false);
  EXPECT_EQ(Install(), isInstalled);
  TStringList sections;
  TIniFile(kFolder + "ztp.inf").ReadSections(sections);
  // ASSERT stops the test here, because the next line reads the first section and must not run on
  // an empty list.
  ASSERT_EQ(sections.Count(), 1);
  EXPECT_EQ(sections[0], "Uninstall");
  EXPECT_EQ(Ini(kFolder + "ztp.inf", "Uninstall", "StartMenuPath"),
            kPrograms + "Quenderwick Zentyp\\Greek");
}

TEST_F(InstallPackageTest, FindsTheDescriptionInAFolderOfTheArchiveInAnyCase) {
  test::PackageInfWriter inf;
  inf.Info("name", "Foldered", "").File("Readme", "readme.htm").File("Description", "ZTP.INF");
  // The members lie below pkg/ while [Files] names them without a folder, and the copies land
  // directly in the package folder. One entry is stored and one deflated, so both ways of
  // unpacking are used.
  test::ZipWriter()
      .Folder("pkg/")
      .Stored("pkg/readme.htm", "r")
      .Deflated("pkg/ZTP.INF", inf.Build())
      .WriteTo(HostPath(kArchive));
  EXPECT_EQ(InstallPackage(kArchive, ifSilent), isInstalled);
  EXPECT_TRUE(Exists(kFolder + "ZTP.INF"));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kPackages + "Pkg", "package description"), "Foldered");
}

TEST_F(InstallPackageTest, OnlyInstallGoesOnAndTheReplaceCheckCanStop) {
  // Installed already by an administrator, for the user cases.
  struct Case {
    const char* what;
    TInstallFlags flags;
    int dialog;  // -1: not shown
    bool installedBefore;
    bool asUser;
    std::vector<int> answers;  // the replace question's
    TInstallStatus status;
  } cases[] = {
      {"Cancel", 0, mrCancel, false, false, {}, isCancelled},
      {"window closed", 0, mrNone, false, false, {}, isCancelled},
      {"No", 0, mrNo, false, false, {}, isCancelled},
      {"replace refused", ifSilent, -1, true, false, {mrCancel}, isFailed},
      {"installed by the administrator", ifSilent, -1, true, true, {}, isFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallMachine m;
    ZTShellPath = "C:\\Program Files\\Zentyp\\ztshell.exe";
    // Recorded before the change to an ordinary user, so that the user meets an installation made
    // by the administrator. That case queues no answer: it fails without a replace question being
    // answered.
    if (c.installedBefore)
      m.SetValue(HKEY_LOCAL_MACHINE, kPackages + "Pkg", "package inf file", "C:\\old\\ztp.inf");
    if (c.asUser) m.BecomeUser();
    if (c.dialog >= 0) m.forms_.Answer(c.dialog);
    for (int a : c.answers)
      m.prompts_.Answer(a);
    pkg.Add("Greek.ztx", Keyboard("Greek"));
    EXPECT_EQ(Install(c.flags), c.status);
    EXPECT_FALSE(m.Exists(kFolder)) << "nothing written";
    EXPECT_FALSE(m.Exists(kUserRoot + "_Package\\Pkg"));
    EXPECT_FALSE(m.KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Greek"));
    // A record from before must survive the refused install, and without one none may appear.
    EXPECT_EQ(m.KeyExists(HKEY_LOCAL_MACHINE, kPackages + "Pkg"), c.installedBefore);
    EXPECT_TRUE(TempFolderIsEmpty());
    if (c.dialog >= 0) {
      ASSERT_EQ(m.forms_.Calls().size(), 1u);
      EXPECT_EQ(m.forms_.Calls()[0].fileName, kArchive);
      // The 3 is the length of "ztp", the start of the temporary folder's name. The rest of the
      // name is not compared.
      EXPECT_EQ(m.forms_.Calls()[0].tempPath.substr(0, GetTempPath().size() + 3),
                GetTempPath() + "ztp");
    }
  }
}

// OpenKey is told to create the key, so calling this also brings the per-user product key into
// being. A case that needs the key to be missing must not call it, not even with true.
void SetSubfolderOption(bool on) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
  reg.WriteBool("create start menu as subfolders", on);
}

TEST(InstallPackage, StartMenuItemsFollowTheSystemTheRightsAndTheSubfolderOption) {
  // On NT systems the rights choose between the Start Menu of all users and the user's own. On 95,
  // 98 and Me the links go to the user's folder whatever the rights. The option adds the
  // "Quenderwick Zentyp" level, and a missing key counts as on.
  const struct Case {
    const char* os;
    bool admin;
    int subfolders;  // -1: no per-user product key (the option is then on)
    std::string root;
  } cases[] = {
      {"xp", true, 0, kPrograms},
      {"2000", true, -1, kPrograms + "Quenderwick Zentyp\\"},
      {"xp", false, 1, kUserPrograms + "Quenderwick Zentyp\\"},
      {"nt4", false, 0, kUserPrograms},
      {"95", true, 0, kUserPrograms},
      {"98", true, 0, kUserPrograms},
      {"me", false, 0, kUserPrograms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.os << (c.admin ? " admin " : " user ") << c.subfolders);
    InstallMachine m;
    test::InstallFontRecorder();
    ZTShellPath = "C:\\Program Files\\Zentyp\\ztshell.exe";
    m.machine_->MutableConfig().version = OsVersionFromName(c.os);
    if (c.subfolders >= 0) SetSubfolderOption(c.subfolders == 1);
    if (!c.admin) m.BecomeUser();
    PackageArchiveWriter pkg;
    // $zentyp is matched in any case and expands to the product folder with its trailing
    // backslash, so "$ZenTypzentyp.chm" needs no separator, and "$zentyp$ZENTYP x" gives that
    // folder twice, followed by " x". The entry whose program is blank must make no link.
    pkg.inf.Info("name", "Test package", "")
        .StartMenu("Greek", true, true)
        .StartMenuEntry("Read me", "readme.htm", "")
        .StartMenuEntry("Help", "$ZenTypzentyp.chm", "$zentyp$ZENTYP x")
        .StartMenuEntry("Nothing", "  ", "")
        .StartMenuEntry("Sub\\Deep", "C:\\Tools\\deep.exe", "-d");
    pkg.Add("readme.htm", "r");
    pkg.WriteTo(HostPath(kArchive));
    ASSERT_EQ(InstallPackage(kArchive, ifSilent), isInstalled);

    // Files and registry follow a different rule from the links: Windows 9x always installs for
    // all users here, even in the "me" case without administrator rights, although its links are
    // in the user's Start Menu.
    const std::string folder =
        (c.admin || IsWin9x(GetOsVersion()) ? kAllUsersRoot : kUserRoot) + "_Package\\Pkg\\";
    const bool allUsers = c.admin || IsWin9x(GetOsVersion());
    EXPECT_EQ(m.Value(allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, kPackages + "Pkg",
                      "package inf file"),
              folder + "ztp.inf");
    // The entry in the system's list of programs is made for an all-users install and left out for
    // a single user's.
    EXPECT_EQ(m.KeyExists(HKEY_LOCAL_MACHINE,
                          std::string(regnames::SRegKey_Uninstall) + "\\Zentyp Package Pkg"),
              allUsers);
    const std::string links = c.root + "Greek\\";
    EXPECT_EQ(Ini(folder + "ztp.inf", "Uninstall", "StartMenuPath"), c.root + "Greek");
    ShortcutInfo uninstall = Link(links + "Uninstall Test package.lnk");
    EXPECT_EQ(uninstall.Target, ZTShellPath);
    // The leading blank is part of the stored arguments, so the comparison has to keep it.
    EXPECT_EQ(uninstall.Arguments, " -up \"Pkg\"");
    EXPECT_EQ(uninstall.WorkingDir, "");
    EXPECT_EQ(uninstall.Description, "Uninstall Test package");
    ShortcutInfo readme = Link(links + "Read me.lnk");
    // A bare file name is looked up in the package folder, which also becomes the working folder.
    // A full path is kept, and the link then works in that program's own folder, as Deep shows.
    EXPECT_EQ(readme.Target, folder + "readme.htm");
    EXPECT_EQ(readme.WorkingDir, ExcludeTrailingBackslash(folder));
    ShortcutInfo help = Link(links + "Help.lnk");
    EXPECT_EQ(help.Target, "C:\\Program Files\\Zentyp\\zentyp.chm");
    EXPECT_EQ(help.Arguments, "C:\\Program Files\\Zentyp\\C:\\Program Files\\Zentyp\\ x");
    EXPECT_EQ(help.WorkingDir, "C:\\Program Files\\Zentyp");
    EXPECT_FALSE(m.Exists(links + "Nothing.lnk"));
    ShortcutInfo deep = Link(links + "Sub\\Deep.lnk");
    EXPECT_EQ(deep.Target, "C:\\Tools\\deep.exe");
    EXPECT_EQ(deep.Arguments, "-d");
    EXPECT_EQ(deep.WorkingDir, "C:\\Tools");
    ZTShellPath.clear();
  }
}

// A package with a sound description and one listed member, so that whatever goes wrong comes from
// the member's bytes. It returns the writer, and the caller turns it into archive bytes.
PackageArchiveWriter With(const std::string& name, const std::string& bytes) {
  PackageArchiveWriter p;
  p.inf.Info("name", "Broken", "");
  p.Add(name, bytes);
  return p;
}

TEST(InstallPackage, BrokenArchivesAndFailingMembersRaiseAndLeaveNoTemporaryFolder) {
  const std::string unzipFailed =
      "Not all files were successfully unzipped.  Please use WinZip or similar tool to check the "
      "integrity of this archive.";
  PackageArchiveWriter inner;
  inner.Add("r.txt", "r");
  // Messages differ by where the failure arises. A corrupt keyboard, or a nested package stopped
  // by its replace check, is reported by member name. A nested archive that does not unpack and an
  // unreadable visual keyboard show their own message unchanged. The damaged entry records a
  // checksum of 1, which does not match its data.
  const struct Case {
    const char* what;
    std::string archive;
    bool innerInstalled;  // "Inner" is installed already and its replace question is refused
    std::string message;
  } cases[] = {
      {"a damaged entry",
       test::ZipWriter()
           .Stored("ztp.inf", "[Package]")
           .Add({.name = "kb.ztx", .data = "x", .recordedCrc = 1})
           .Build(),
       false, unzipFailed},
      {"not an archive", "plain text", false, unzipFailed},
      {"no description", test::ZipWriter().Stored("a.txt", "a").Build(), false,
       "The file ztp.inf was not found in this archive."},
      {"a listed file missing",
       test::ZipWriter()
           .Stored("ztp.inf", "[Package]\r\nVersion=6.0\r\n[Files]\r\n0=\"x\",\"gone.txt\",0\r\n")
           .Build(),
       false, "The file 'gone.txt' does not exist in the archive."},
      {"a corrupt keyboard", With("bad.ztx", "not a keyboard").Zip().Build(), false,
       "The keyboard 'bad.ztx' was unable to be installed."},
      {"a nested package that does not unpack", With("inner.ztp", "not an archive").Zip().Build(),
       false, unzipFailed},
      {"a nested package its replace check stops",
       With("Inner.ztp", inner.Zip().Build()).Zip().Build(), true,
       "The package 'Inner.ztp' was unable to be installed."},
      {"an unreadable visual keyboard", With("v.zvk", "not a visual keyboard").Zip().Build(), false,
       "Not a valid Zentyp Visual Keyboard File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallMachine m;
    test::InstallFontRecorder();
    m.WriteFile(kArchive, c.archive);
    // The record makes the nested install ask whether to replace "Inner", and the queued answer
    // refuses. On its own that would be a failed status; inside another package it becomes an
    // exception.
    if (c.innerInstalled) {
      m.SetValue(HKEY_LOCAL_MACHINE, kPackages + "Inner", "package inf file", "C:\\old\\ztp.inf");
      m.prompts_.Answer(mrCancel);
    }
    try {
      InstallPackage(kArchive, ifSilent);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // Checked after the exception has been caught, so the folder must have been removed while it
    // passed through. For the nested cases this covers the inner package's folder as well as the
    // outer one's.
    EXPECT_TRUE(TempFolderIsEmpty());
  }
}

}  // namespace
}  // namespace zt
