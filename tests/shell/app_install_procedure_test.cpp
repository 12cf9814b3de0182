// The setup's install procedure on a temporary machine with fixture installation sets: what
// a first install leaves, the version check, failures of files, add-ins, packages and the
// Start Menu, and Cancel.
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>

#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "install/app_install_log.h"
#include "install/product_install.h"
#include "platform/pe_writer.h"
#include "platform/shortcuts.h"
#include "platform/temp_files.h"
#include "tests/shell/app_install_fixture.h"
#include "tests/support/install_log_reader.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

using test::RegistryKeyExists;
using test::RegistryValue;

// Ends in a backslash so that a link's file name can be appended directly; calls that need the
// folder itself strip it with ExcludeTrailingBackslash.
const std::string kPrograms =
    "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Quenderwick Zentyp\\";
// Lies under HKEY_CLASSES_ROOT. A first install must write it, and a cancelled one must not have
// got as far as writing it.
const std::string kPackageCommand = "Zentyp.File.Package\\Shell\\open\\Command";

// Adds to the setup fixture a silent run of the whole procedure and a copy of its log. Tests fill
// set_ and queue the prompter's answers first, then call Install(); tables that need a machine
// without the product call Forget() between cases.
class SetupProcedureTest : public test::SetupTest {
 protected:
  // Runs the procedure silently and keeps the log's lines, read once the wizard is gone.
  int Install(const std::string& folder = "") {
    // Create() writes set_ to C:\Set\, so changes made to the set after this point do not reach
    // the install. An empty folder keeps the directory the wizard itself proposes.
    auto form = Create();
    if (!folder.empty()) form->editDirectory->setText(QString::fromStdString(folder));
    const int result = form->SilentInstall();
    form.reset();
    ReadLog(folder.empty() ? kDefaultDir : folder);
    return result;
  }
  // The log moved into the folder, else left in the temporary folder.
  void ReadLog(const std::string& folder) {
    // The install folder is looked at first, so a log left there by an earlier case would be read
    // in place of a newer one in the temporary folder. Tables that reuse a folder clear it before
    // each case.
    const std::string moved = IncludeTrailingBackslash(folder) + "zt60inst.log";
    log_ = test::InstallLogFileTexts(
        FileExists(moved) ? moved : IncludeTrailingBackslash(GetTempPath()) + "zt60inst.log");
  }
  // Cancels (with OK to the question) at the first progress step of the procedure.
  void CancelAtFirstStep(TfrmAppInstall& form) {
    // The answer is queued now, but the click is only posted: it runs when SilentInstall() lets
    // the event loop turn. A direct call would cancel before the procedure had begun. With the
    // form as context, the call is dropped if the form is destroyed first.
    prompts_.Answer(mrOk);
    QMetaObject::invokeMethod(
        &form, [&form] { form.cmdCancelClick(); }, Qt::QueuedConnection);
  }
  // Compares whole lines, so a message must be given in full, with its punctuation; part of a line
  // is not found.
  bool Logged(const std::string& line) const {
    return std::find(log_.begin(), log_.end(), line) != log_.end();
  }
  // Plants an installed product: a runtime library that carries the version, and a ztshell.exe
  // whose text differs from the set's, so that a test can tell whether the application files were
  // copied over it.
  void WriteInstalledDll(uint32_t ms, uint32_t ls) {
    test::WriteHostFile(HostPath(kD + "zentyp32.dll"), WritePeWithVersion(ms, ls));
    test::WriteHostFile(HostPath(kD + "ztshell.exe"), "the installed ztshell.exe");
  }

  // The machine without the product, for the next case of a table.
  void Forget() {
    // Takes the moved log away together with the product's files.
    test::RemoveTree(HostPath("C:\\Program Files\\Quenderwick"));
    test::RemoveTree(HostPath(ExcludeTrailingBackslash(kPrograms)));
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.DeleteKey(regnames::SRegKey_UninstallProduct);
    // If this key stayed, its "root path" would make the next wizard take the product for
    // installed and fix the folder to the old one.
    reg.DeleteKey(regnames::SRegKey_Zentyp60);
    ResetAdministratorCacheForTests();
  }

  // Lines of the log read last; each ReadLog() replaces them.
  std::vector<std::string> log_;
};

// Checks the result twice: by the files, registry values and shortcuts left on the machine, and by
// the complete log, which also fixes the order of the steps.
TEST_F(SetupProcedureTest, AFirstInstallLeavesTheProductInItsFolder) {
  test::PackageArchiveWriter package;
  package.inf.Info("name", "Greek", "");
  package.Add("Greek.ztx", test::ZtxWriter().Texts("Greek", "(c) T", "").LanguageID(0x408).Build());
  set_.Addin("Agreeing add-in", "agree.zta", "one")
      .Package("Greek keyboards", "greek.ztp", package);
  ASSERT_EQ(Install(), mrOk);

  for (const std::string& name : test::InstallationSetWriter::ApplicationFiles())
    EXPECT_TRUE(FileExists(kD + name)) << name;
  EXPECT_TRUE(FileExists(kD + "agree.zta"));
  EXPECT_FALSE(FileExists(kD + "greek.ztp")) << "packages install from the set";
  EXPECT_EQ(RegistryValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_Zentyp60, "root path"), kD);
  EXPECT_EQ(ZTShellPath, kD + "ztshell.exe");
  // Both paths are quoted: the program's because "Program Files" holds a blank, and %1 so that a
  // package path with blanks arrives as one argument.
  EXPECT_EQ(RegistryValue(HKEY_CLASSES_ROOT, kPackageCommand, ""),
            "\"" + kD + "ztshell.exe\" -i \"%1\"");
  EXPECT_EQ(RegistryValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_UninstallProduct,
                          regnames::SRegValue_UninstallString),
            "\"" + kD + "ztshell.exe\" -pru");
  // The last part of the key matches the archive's name, greek.ztp without its extension, and not
  // the caption "Greek keyboards".
  EXPECT_TRUE(RegistryKeyExists(
      HKEY_LOCAL_MACHINE, std::string(regnames::SRegKey_Zentyp60) + "\\Installed Packages\\greek"));

  // Expected fields of each shortcut. The name serves three times: as the .lnk file's name, as its
  // description and in the log line. The rows must stay in the order in which the procedure
  // creates the links, because linkLines is compared in that order.
  struct Link {
    const char* name;
    std::string target, arguments, workingDir, iconFile;
    int iconIndex;
  } links[] = {
      {"Zentyp", kD + "zentyp.exe", "", "", "", 0},
      {"Zentyp Configuration", kD + "ztshell.exe", "", "", kD + "ztshell.exe", 4},
      {"Online Help", kD + "zentyp.chm", "", kD, "", 0},
      {"Uninstall Zentyp", kD + "ztshell.exe", "-pru", "", kD + "ztshell.exe", 5},
  };
  std::vector<std::string> linkLines;
  for (const Link& link : links) {
    SCOPED_TRACE(link.name);
    ShortcutInfo info;
    ASSERT_TRUE(ReadShortcut(kPrograms + link.name + ".lnk", info));
    EXPECT_EQ(info.Target, link.target);
    EXPECT_EQ(info.Arguments, link.arguments);
    EXPECT_EQ(info.WorkingDir, link.workingDir);
    EXPECT_EQ(info.Description, link.name);
    EXPECT_EQ(info.IconFile, link.iconFile);
    EXPECT_EQ(info.IconIndex, link.iconIndex);
    // Arguments follow the target after one blank, inside the same quotes, so the uninstall link's
    // line ends in "ztshell.exe -pru'"; a link without arguments gets no trailing blank.
    linkLines.push_back("Created Start Menu Item '" + kPrograms + link.name + ".lnk'='" +
                        link.target + (link.arguments.empty() ? "" : " " + link.arguments) + "'");
  }

  std::vector<std::string> expected{"Starting installation process",
                                    "Migrating Zentyp 5.0 Local Machine details"};
  for (const std::string& name : test::InstallationSetWriter::ApplicationFiles())
    expected.push_back("Copied file " + name);
  expected.insert(expected.end(), {"Copied addin 'agree.zta'.", "Installed addin 'agree.zta'.",
                                   "Installed package greek.ztp", "Updating registry details",
                                   "Updating file associations", "Adding Start Menu Items"});
  expected.insert(expected.end(), linkLines.begin(), linkLines.end());
  expected.insert(expected.end(),
                  {"Migrating Zentyp 5.0 Current User details", "Activating installed keyboards",
                   "Installation completed successfully."});
  // The first and last lines are left out of the comparison. With fewer than two lines the range
  // below would be invalid; with exactly two it is empty.
  ASSERT_GE(log_.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(log_.begin() + 1, log_.end() - 1), expected);
}

// The runtime library already in the folder against the set's: the question, whether the
// application files are copied and whether the install goes on.
TEST_F(SetupProcedureTest, TheVersionCheckDecidesOnTheApplicationFiles) {
  // The upper half of the version, with 6 in its high word and 0 in its low word. Together with a
  // lower half of 5 it reads 6.0.0.5.
  const uint32_t v6 = 0x00060000;
  const std::string older =
      "This install contains version 6.0.0.1 of Zentyp which is older than the currently "
      "installed version 6.0.0.5.  Only the keyboards included in the package will be "
      "installed.  Do you wish to continue?";
  const std::string newer =
      "This install contains version 6.0.0.5 of Zentyp which is newer than the currently "
      "installed version 6.0.0.1.  Do you wish to upgrade to the new version?";
  // copied and completed are separate because No means different things: for an older set it ends
  // the install, for a newer one it only leaves the application files as they are and goes on.
  struct Case {
    const char* name;
    uint32_t installedLs, setLs;
    int answer;  // 0: no question
    std::string question;
    bool copied, completed;
  } cases[] = {
      {"same", 1, 1, 0, "", true, true},
      {"older, Yes", 5, 1, mrYes, older, false, true},
      {"older, No", 5, 1, mrNo, older, false, false},
      {"newer, Yes", 1, 5, mrYes, newer, true, true},
      {"newer, No", 1, 5, mrNo, newer, false, true},
      {"newer, Cancel", 1, 5, mrCancel, newer, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the ztshell.exe and any log of the previous case; otherwise either could be mistaken
    // for this case's result.
    test::RemoveTree(HostPath("C:\\Program Files\\Quenderwick"));
    WriteInstalledDll(v6, c.installedLs);
    set_.Version(v6, c.setLs);
    prompts_.Clear();
    if (c.answer) prompts_.Answer(c.answer);
    EXPECT_EQ(Install(), c.completed ? mrOk : mrCancel);
    EXPECT_EQ(prompts_.Texts(),
              c.answer ? std::vector<std::string>{c.question} : std::vector<std::string>{});
    EXPECT_EQ(test::ReadHostFile(HostPath(kD + "ztshell.exe")),
              c.copied ? "the set's ztshell.exe" : "the installed ztshell.exe");
    EXPECT_TRUE(Logged("Checking file versions: installed: 6.0.0." + std::to_string(c.installedLs) +
                       "  installer: 6.0.0." + std::to_string(c.setLs)));
    EXPECT_EQ(Logged("Installation completed successfully."), c.completed);
  }
  // A version that cannot be read asks nothing, and the files are copied.
  test::WriteHostFile(HostPath(kD + "zentyp32.dll"), "no version resource");
  prompts_.Clear();
  EXPECT_EQ(Install(), mrOk);
  EXPECT_TRUE(prompts_.Texts().empty());
  EXPECT_TRUE(Logged("Checking file versions: installed:   installer: 6.0.0.5"));
  EXPECT_EQ(test::ReadHostFile(HostPath(kD + "ztshell.exe")), "the set's ztshell.exe");
}

// Each failure with its message: those of the application files, the folder and a package
// that raises stop the install (nothing after them is done); an add-in or a package that does
// not install, and the Start Menu, are reported and the install goes on.
TEST_F(SetupProcedureTest, FailuresStopOrAreReportedAndPassed) {
  test::PackageArchiveWriter good;
  good.inf.Info("name", "Good", "");
  struct Case {
    const char* name;
    std::function<void(test::InstallationSetWriter&)> prepare;
    std::string folder;
    std::vector<std::string> messages;
    bool completed;
  } cases[] = {
      {"an application file missing",
       [](test::InstallationSetWriter& s) { s.Without("zentyp32.dll"); },
       "",
       {"Install failure: Unable to copy file 'zentyp32.dll'."},
       false},
      {"a folder that cannot be made",
       [](test::InstallationSetWriter&) { test::WriteHostFile(HostPath("C:\\Blocked"), "a file"); },
       "C:\\Blocked\\Zentyp",
       {"Install failure: Unable to create directory 'C:\\Blocked\\Zentyp'."},
       false},
      {"a folder that names no drive",
       [](test::InstallationSetWriter&) {},
       "Zentyp",
       {"You must specify a valid directory name."},
       false},
      {"an add-in that does not register",
       [](test::InstallationSetWriter& s) { s.Addin("Plain", "plain.zta", "none"); },
       "",
       {"Install warning: Unable to install addin 'plain.zta'."},
       true},
      {"a package that does not install",
       [&](test::InstallationSetWriter& s) { s.Package("Odd package", ".ztp", good); },
       "",
       {"The package file .ztp has a name that Zentyp cannot use.  Rename the file and install "
        "it again.",
        "The package Odd package was not successfully installed."},
       true},
      {"a package that raises",
       [](test::InstallationSetWriter& s) {
         test::PackageArchiveWriter later;
         later.inf.Version("7.0");
         s.Package("Later package", "later.ztp", later);
       },
       "",
       {"File later.ztp: The package file is version 7.0.  This version can only read version 6.0 "
        "files."},
       false},
      {"the Start Menu folder taken by a file",
       [](test::InstallationSetWriter&) {
         test::WriteHostFile(HostPath(ExcludeTrailingBackslash(kPrograms)), "a file");
       },
       "",
       {"Install could not create the Start Menu program folder."},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    set_ = test::InstallationSetWriter();
    c.prepare(set_);
    prompts_.Clear();
    EXPECT_EQ(Install(c.folder), c.completed ? mrOk : mrCancel);
    EXPECT_EQ(prompts_.Texts(), c.messages);
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, regnames::SRegKey_UninstallProduct),
              c.completed);
    EXPECT_EQ(Logged("Installation completed successfully."), c.completed);
  }
}

// Without the Start Menu choice no folder is made and nothing is said.
TEST_F(SetupProcedureTest, NoStartMenuItemsWhenNotAskedFor) {
  // Made by hand because Install() creates the wizard with the Start Menu choice on.
  set_.Write();
  auto form = std::make_unique<TfrmAppInstall_Zentyp>(nullptr);
  form->CreateStartMenu = false;
  EXPECT_EQ(form->SilentInstall(), mrOk);
  EXPECT_FALSE(DirectoryExists(ExcludeTrailingBackslash(kPrograms)));
  EXPECT_TRUE(prompts_.Texts().empty());
  // The bar must end full although a step was passed over.
  EXPECT_EQ(form->pbProgress->value(), form->pbProgress->maximum());
}

// Cancel during the copying: a first install takes away what it copied and the folders it
// made, and keeps what the user had there; over an installed product nothing is removed.
TEST_F(SetupProcedureTest, CancelRemovesOnlyWhatAFirstInstallBrought) {
  struct Case {
    const char* name;
    std::string folder;
    bool userFiles;
    bool installed;
  } cases[] = {
      {"a new folder", kDefaultDir, false, false},
      {"the user's folder", "C:\\Mine", true, false},
      {"an installed product", kDefaultDir, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    const std::string folder = IncludeTrailingBackslash(c.folder);
    if (c.userFiles) test::WriteHostFile(HostPath(folder + "notes.txt"), "mine");
    // An installed product has its associations; a Cancel over it must leave them.
    const std::string association = "\"" + folder + "ztshell.exe\" -i \"%1\"";
    if (c.installed) {
      test::SetRegistryValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_Zentyp60, "root path", folder);
      test::SetRegistryValue(HKEY_CLASSES_ROOT, kPackageCommand, "", association);
    }
    auto form = Create();
    form->editDirectory->setText(QString::fromStdString(c.folder));
    CancelAtFirstStep(*form);
    EXPECT_EQ(form->SilentInstall(), mrCancel);
    EXPECT_EQ(form->ModalResult(), 0) << "the wizard stays for the second Cancel";
    prompts_.Answer(mrOk);
    form->cmdCancelClick();
    EXPECT_EQ(form->ModalResult(), mrCancel);
    form.reset();
    ReadLog(c.folder);
    EXPECT_TRUE(Logged("Installation cancelled by user."));
    EXPECT_EQ(RegistryValue(HKEY_CLASSES_ROOT, kPackageCommand, ""),
              c.installed ? association : "<none>");
    // The first file was copied before the Cancel was seen.
    EXPECT_EQ(FileExists(folder + "zentyp.chm"), c.installed);
    EXPECT_EQ(DirectoryExists(c.folder), c.userFiles || c.installed);
    if (c.userFiles) {
      EXPECT_EQ(test::ReadHostFile(HostPath(folder + "notes.txt")), "mine");
    }
    EXPECT_EQ(DirectoryExists("C:\\Program Files\\Quenderwick"), c.installed);
    EXPECT_TRUE(DirectoryExists("C:\\Program Files"));
    // A first install leaves no "root path": the next setup is a first install again.
    EXPECT_EQ(RegistryValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_Zentyp60, "root path"),
              c.installed ? folder : "<none>");
  }
}

// A product set up in a folder that held other programs' files: its uninstall deletes what
// the setup copied there, add-ins included, and its log, and leaves the rest. So also after
// a setup over a product set up before the setup kept its record, which copied only the
// add-in (the installed runtime is newer).
TEST_F(SetupProcedureTest, TheProductUninstallDeletesWhatTheSetupCopied) {
  const std::string folder = "C:\\Tools\\";
  for (bool installedBefore : {false, true}) {
    SCOPED_TRACE(installedBefore ? "over an older setup" : "first install");
    Forget();
    test::RemoveTree(HostPath(folder));
    for (const char* file : {"notes.txt", "othertool.exe"})
      test::WriteHostFile(HostPath(folder + file), file);
    set_ = test::InstallationSetWriter();
    set_.Addin("Agreeing add-in", "agree.zta", "one");
    if (installedBefore) {
      for (const std::string& name : test::InstallationSetWriter::ApplicationFiles())
        test::WriteHostFile(HostPath(folder + name), "installed " + name);
      test::WriteHostFile(HostPath(folder + "zentyp32.dll"), WritePeWithVersion(0x00060000, 5));
      test::SetRegistryValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_Zentyp60, "root path", folder);
      set_.Version(0x00060000, 1);
      prompts_.Answer(mrYes);  // the older set installs the add-in only
    }
    ASSERT_EQ(Install(folder), mrOk);
    ASSERT_EQ(test::ReadHostFile(HostPath(folder + "zentyp.exe")),
              installedBefore ? "installed zentyp.exe" : "the set's zentyp.exe");
    ASSERT_TRUE(FileExists(folder + "agree.zta"));
    ASSERT_TRUE(FileExists(folder + "zt60inst.log"));

    EXPECT_TRUE(ProductUninstall(true));
    EXPECT_TRUE(FileExists(folder + "notes.txt"));
    EXPECT_TRUE(FileExists(folder + "othertool.exe"));
    std::set<std::string> gone = test::InstallationSetWriter::ApplicationFiles();
    gone.erase("ztshell.exe");  // handed to the clean-up program
    gone.insert({"agree.zta", "zt60inst.log"});
    for (const std::string& name : gone)
      EXPECT_FALSE(FileExists(folder + name)) << name;
    const std::vector<std::string> log =
        test::InstallLogFileTexts(IncludeTrailingBackslash(GetTempPath()) + "zt60unin.log");
    EXPECT_NE(std::find(log.begin(), log.end(), "Left in place: '" + folder + "notes.txt'"),
              log.end());
  }
}

}  // namespace
}  // namespace zt
