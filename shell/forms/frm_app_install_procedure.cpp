// The setup wizard's install procedure: what it does on its Progress page, or without any
// page when it runs silently.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "core/directories.h"
#include "core/os_version.h"
#include "core/product_roots.h"
#include "core/reg_keyboards.h"
#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "core/system_services.h"
#include "core/version_info.h"
#include "core/ztp_inf_file.h"
#include "forms/list_boxes.h"
#include "install/app_install_log.h"
#include "install/file_assoc.h"
#include "install/install_addin.h"
#include "install/install_package.h"
#include "install/install_preferences.h"
#include "install/migrate50.h"
#include "install/product_files.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "shell/forms/frm_app_install.h"

namespace zt {
namespace {

// Shifts the message number into Qt's range for user events: 1000 + 1024 + 140 = 2164.
// StartInstall posts this type and event() recognises it.
const QEvent::Type kInstallEvent = static_cast<QEvent::Type>(QEvent::User + WM_USER_INSTALL);
const char* const SErrorDuring = "Error during install: ";
const char* const SStartMenuFolder = "Quenderwick Zentyp";

struct ProductLink {
  const char* name;
  const char* target;  // in the install folder
  const char* arguments;
  bool workingDirIsFolder;
  const char* iconFile;  // in the install folder; '' for none
  int iconIndex;
};

// Targets and icon files are bare names; CreateStartMenuItems puts the install folder in front. An
// empty icon file must stay empty there, or the folder itself would be passed as the icon.
const ProductLink kProductLinks[] = {
    {"Zentyp", "zentyp.exe", "", false, "", 0},
    {"Zentyp Configuration", "ztshell.exe", "", false, "ztshell.exe", 4},
    {"Online Help", "zentyp.chm", "", true, "", 0},
    {"Uninstall Zentyp", "ztshell.exe", "-pru", false, "ztshell.exe", 5},
};

}  // namespace

// Everything but the install event has to go on to TForm, or the window would no longer paint or
// take input.
bool TfrmAppInstall::event(QEvent* e) {
  if (e->type() == kInstallEvent) {
    WMUserInstall();
    return true;
  }
  return TForm::event(e);
}

void TfrmAppInstall::StartInstall() {
  cmdNext->setEnabled(false);
  cmdBack->setEnabled(false);
  FocusPage();
  QCoreApplication::postEvent(this, new QEvent(kInstallEvent));
}

// Calls the procedure directly instead of posting, so the result is known on return. WMUserInstall
// logs failures itself and does not pass them on, so completed_ is what tells success from an
// early stop.
int TfrmAppInstall::SilentInstall() {
  try {
    WMUserInstall();
    return completed_ ? mrOk : mrCancel;
  } catch (const std::exception& e) {
    LogException(SErrorDuring, e);
    SetModalResult(mrCancel);
    return mrCancel;
  }
}

// Wraps the steps so that the clean-up runs after success, early stop or exception alike. The
// lists are emptied first, so the clean-up sees just what this run did.
void TfrmAppInstall::WMUserInstall() {
  completed_ = false;
  copiedFiles_.clear();
  createdFolders_.clear();
  std::exception_ptr failure;
  try {
    completed_ = RunInstallSteps();
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  // The clean-up runs however the steps ended; the failure is logged after it.
  try {
    Installing = false;
    // Just a cancelled first install is undone. Over an existing installation the copied files
    // have replaced ones that were in use before, and deleting them would break it.
    if (Cancelled && !AlreadyInstalled) RemoveCancelledFirstInstall();
  } catch (const std::exception&) {
    // The first failure is the one reported; an error in the clean-up counts only when the steps
    // themselves raised none.
    if (!failure) failure = std::current_exception();
  }
  if (!failure) return;
  completed_ = false;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    LogException(SErrorDuring, e);
    SetModalResult(mrCancel);
  }
}

bool TfrmAppInstall::RunInstallSteps() {
  // One operation in the registry, ended before each progress step (where the window's
  // events run and Cancel may ask) and before each question, and going on after it.
  TRegistryGroup group(false);
  LogLine("Starting installation process");
  Installing = true;
  Cancelled = false;

  // Only a folder from a drive's root: a relative one would be taken against whatever folder
  // the setup runs in, for the version check as for the copies.
  const std::string text = editDirectory->text().toStdString();
  if (!IsFullPath(ExcludeTrailingBackslash(text))) {
    LogAndShow("You must specify a valid directory name.");
    return false;
  }
  if (!CheckVersions()) return false;

  if (!DirectoryExists(text)) {
    // The folders this creates, deepest first: a cancelled first install removes them again.
    std::vector<std::string> missing;
    for (std::string folder = ExcludeTrailingBackslash(text); !DirectoryExists(folder);) {
      missing.push_back(folder);
      const std::string parent = ExtractFileDir(folder);
      if (parent == folder) break;
      folder = parent;
    }
    if (!ForceDirectories(ExcludeTrailingBackslash(text))) {
      LogAndShow("Install failure: Unable to create directory '" + text + "'.");
      return false;
    }
    createdFolders_ = std::move(missing);
  }

  const std::string D = InstallFolder();
  const std::string S = SourceDir;
  Log->FinalFolder = D;
  // Before anything can compute the program's path of the associations: the packages and
  // the migration below may, and that path is kept once computed.
  SetInstallDirOverride(D);

  LogLine("Migrating Zentyp 5.0 Local Machine details");
  MigrateLocalMachine(Log.get());

  SetZentypRootPath(D);
  if (AlreadyInstalled) StartProductFileRecord();
  pbProgress->setMaximum(Redist->Files().Count() + 3);
  ZTShellPath = D + "ztshell.exe";

  for (int row = 0; row < clbOptions->Count(); row++) {
    const TInstallOption& option = *GetOption(row);
    if (!option.Checked) continue;
    switch (option.Kind) {
      case 0:
        if (InstallAppFiles && !CopyApplicationFiles(S, D)) return false;
        break;
      case 1:
        InstallAddinRow(S, D, option);
        break;
      case 2:
        if (!InstallPackageRow(S, option)) return false;
        break;
      default:
        break;
    }
  }

  SetInstallDirOverride(D);

  LogLine("Updating registry details");
  UpdateUnknownLanguageLayout();

  LogLine("Updating file associations");
  PlainProgressStep();
  RegisterFileAssociations(false);
  PlainProgressStep();

  LogLine("Adding Start Menu Items");
  if (CreateStartMenu) {
    try {
      CreateStartMenuItems();
    } catch (const EStartMenu& e) {
      ShowMessage(e.Message());
      LogLine("Error occurred creating start menu items: " + e.Message());
    }
  }

  PlainProgressStep();
  CreateProductUninstallEntry();
  PlainProgressStep();

  LogLine("Migrating Zentyp 5.0 Current User details");
  MigrateCurrentUser(Log.get());

  LogLine("Activating installed keyboards");
  {
    TRegKeyboardList keyboards;
    keyboards.Load();
    keyboards.RemoveStaleAndSave();
  }

  LogLine("Installation completed successfully.");
  SetPage(7);
  return true;
}

bool TfrmAppInstall::CopyApplicationFiles(const std::string& S, const std::string& D) {
  for (int i = 0; i < Redist->Files().Count(); i++) {
    const TPackageSubFile& file = *Redist->Files().GetItem(i);
    if (file.CopyLocation == 1) {
      const std::string name = file.FileName();
      if (!CopyFile(S + name, D + name, false)) {
        LogAndShow("Install failure: Unable to copy file '" + name + "'.");
        return false;
      }
      copiedFiles_.push_back(D + name);
      RecordProductFile(name);
      LogLine("Copied file " + name);
    }
    if (!StepProgress()) return false;
  }
  return true;
}

void TfrmAppInstall::InstallAddinRow(const std::string& S, const std::string& D,
                                     const TInstallOption& option) {
  const std::string name = Redist->Files().GetItem(option.FileIndex)->FileName();
  try {
    if (!CopyFile(S + name, D + name, false)) {
      LogAndShow("Install warning: Unable to copy addin '" + name + "'.");
      return;
    }
    copiedFiles_.push_back(D + name);
    RecordProductFile(name);
    LogLine("Copied addin '" + name + "'.");
    if (InstallAddin(D + name, "", ifSilent) == isInstalled)
      LogLine("Installed addin '" + name + "'.");
    else
      LogAndShow("Install warning: Unable to install addin '" + name + "'.");
  } catch (const std::exception& e) {
    LogLine("Error occurred installing addin " + name + ": " + e.what());
    ShowMessage("File " + name + ": " + e.what());
  }
}

// A package that merely reports failure is shown to the user and the install continues; one that
// throws stops it. It is installed straight from the source folder, so nothing is added to
// copiedFiles_.
bool TfrmAppInstall::InstallPackageRow(const std::string& S, const TInstallOption& option) {
  const TPackageSubFile& file = *Redist->Files().GetItem(option.FileIndex);
  const std::string name = file.FileName();
  try {
    if (InstallPackage(S + name, ifSilent) != isInstalled)
      LogAndShow(Format("The package %0:s was not successfully installed.", {file.Description()}));
    else
      LogLine("Installed package " + name);
  } catch (const std::exception& e) {
    LogLine("Error occurred installing package " + name + ": " + e.what());
    ShowMessage("File " + name + ": " + e.what());
    return false;
  }
  return StepProgress();
}

void TfrmAppInstall::RemoveCancelledFirstInstall() {
  UnregisterFileAssociations(false);
  // Without its "root path" the next setup is a first install again, in a folder of the
  // user's choice, rather than one over a folder that is gone; the record of the files
  // copied goes with them.
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.OpenKey(regnames::SRegKey_Zentyp60, false))
    for (const char* value : {regnames::SRegValue_RootPath, regnames::SRegValue_ProductFiles})
      if (reg.ValueExists(value)) reg.DeleteValue(value);
  // Only what this run put there: a folder the user chose may hold files of their own.
  for (auto it = copiedFiles_.rbegin(); it != copiedFiles_.rend(); ++it)
    if (FileExists(*it)) DeleteFile(*it);
  for (const std::string& folder : createdFolders_)
    if (DirectoryIsEmpty(folder)) RemoveDir(folder);
}

// True lets the install go on, false stops it; InstallAppFiles carries the other half of the
// answer. With no zentyp32.dll in the target folder there is nothing to compare and no question is
// asked.
bool TfrmAppInstall::CheckVersions() {
  try {
    InstallAppFiles = true;
    const std::string installed = InstallFolder() + "zentyp32.dll";
    if (!FileExists(installed)) return true;
    const std::string set = SourceDir + "zentyp32.dll";
    uint32_t installedMs = 0, installedLs = 0, setMs = 0, setLs = 0;
    const bool known =
        GetFileVersion(set, setMs, setLs) && GetFileVersion(installed, installedMs, installedLs);
    const std::string installedVersion = GetFileVersionString(installed);
    const std::string setVersion = GetFileVersionString(set);
    const auto si = [](uint32_t v) { return static_cast<int32_t>(v); };
    const bool installedNewer = known && (si(installedMs) > si(setMs) ||
                                          (installedMs == setMs && si(installedLs) > si(setLs)));
    if (installedNewer) InstallAppFiles = false;
    LogLine(Format("Checking file versions: installed: %s  installer: %s",
                   {installedVersion, setVersion}));
    // A version that cannot be read asks nothing: the application files are copied.
    if (!known) return true;
    if (installedNewer)
      return MessageDlg(Format("This install contains version %0:s of Zentyp which is older "
                               "than the currently installed version %1:s.  Only the keyboards "
                               "included in the package will be installed.  Do you wish to "
                               "continue?",
                               {setVersion, installedVersion}),
                        mtConfirmation, mbYes | mbNo | mbCancel, 0) == mrYes;
    // Reached with the set newer or the same. Equal versions skip the question and the files are
    // copied again. No keeps the installed program files but goes on with the rest; Cancel ends
    // the install.
    if (installedMs != setMs || installedLs != setLs) {
      switch (MessageDlg(Format("This install contains version %0:s of Zentyp which is newer "
                                "than the currently installed version %1:s.  Do you wish to "
                                "upgrade to the new version?",
                                {setVersion, installedVersion}),
                         mtConfirmation, mbYes | mbNo | mbCancel, 0)) {
        case mrYes:
          InstallAppFiles = true;
          return true;
        case mrNo:
          InstallAppFiles = false;
          return true;
        default:
          return false;
      }
    }
    return true;
  } catch (const std::exception& e) {
    LogException(SErrorDuring, e);
    SetModalResult(mrCancel);
    return false;
  }
}

void TfrmAppInstall::PlainProgressStep() {
  InterruptRegistryGroups();
  pbProgress->setValue(std::min(pbProgress->value() + 1, pbProgress->maximum()));
  repaint();
}

// The flag is tested after the events are served, so a Cancel click handled in this very step
// already counts. Without processEvents the click would wait until the whole install was over.
bool TfrmAppInstall::StepProgress() {
  try {
    PlainProgressStep();
    // Cancel, About and painting are served while the install runs.
    QCoreApplication::processEvents();
    if (Cancelled) {
      LogLine("Installation cancelled by user.");
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    LogException(SErrorDuring, e);
    SetModalResult(mrCancel);
    return false;
  }
}

void TfrmAppInstall::CreateStartMenuItems() {
  const std::string B = InstallDirOverride();
  const TOSVersion os = GetOsVersion();
  // The common Start Menu is used only for an administrator on a system within this range;
  // everyone else gets the items in their own menu.
  const bool allUsers = os >= osWinNT4 && os <= osOther && IsAdministrator();
  const std::string programs = GetFolderPath(allUsers ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
  if (programs.empty()) throw EStartMenu("Install could not find the Start Menu.");
  std::string P = programs + SStartMenuFolder;
  // An existing folder is reused, so a reinstall writes its links into the same place.
  if (!DirectoryExists(P) && !CreateDir(P))
    throw EStartMenu("Install could not create the Start Menu program folder.");
  P += "\\";
  for (const ProductLink& link : kProductLinks) {
    const std::string linkFile = P + link.name + ".lnk";
    const std::string target = B + link.target;
    const std::string iconFile = *link.iconFile ? B + link.iconFile : "";
    // The first link that fails ends the loop with EStartMenu; links made before it stay.
    if (!CreateLink(target, link.arguments, linkFile, link.name, link.workingDirIsFolder ? B : "",
                    iconFile, link.iconIndex))
      throw EStartMenu("Install could not create Start Menu items.");
    LogLine("Created Start Menu Item '" + linkFile + "'='" + target +
            (*link.arguments ? std::string(" ") + link.arguments : "") + "'");
  }
}

}  // namespace zt
