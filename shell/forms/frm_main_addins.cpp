/*
 * Reads the add-in subkeys of the current user's and the machine's registry roots into FAddins and
 * shows them in a list box whose rows carry indexes into FAddins. Selecting a row fills the detail
 * edits and decides whether the add-in may be uninstalled. The install and uninstall handlers pass
 * the work to the installer functions, then reload both the keyboards and the add-ins, because a
 * package can change either. CreateAddinsPage has to run before InitAddins, whose refresh writes
 * to the widgets made there.
 */
#include <QPushButton>

#include "core/file_types.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "forms/controls.h"
#include "forms/list_boxes.h"
#include "forms/page_control.h"
#include "forms/standard_controls.h"
#include "install/install_addin.h"
#include "install/install_file.h"
#include "install/status_codes.h"
#include "install/uninstall.h"
#include "install/uninstall_items.h"
#include "platform/classes.h"
#include "platform/prompter.h"
#include "platform/qt/open_dialog.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "shell/forms/addins.h"
#include "shell/forms/frm_main.h"
#include "shell/forms/main_page_helpers.h"

// The Add-ins page: the add-ins of both roots; installs and uninstalls act at once, so
// nothing here waits for the apply.
namespace zt {
namespace {

const char* const SAllUsersSuffix = " (all users)";
const char* const SNotAnAddin = "This is not a valid addin file.";
const char* const SAddinNotForThisSystem =
    "This addin cannot be installed on this system.  It may not be required.";
const char* const SUninstallAddinPackage =
    "The add-in '%s' is part of the package '%s'.  Do you wish to uninstall the entire package?";
const char* const SUninstallAddin = "Are you sure you want to uninstall the Zentyp Add-in '%s'?";
const char* const SAddinUninstallFailed = "An error occurred uninstalling the add-in.";

// The path names no root, so the same text serves HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
std::string AddinsKey() {
  return std::string(regnames::SRegKey_Zentyp60) + "\\" + regnames::SRegSubKey_Addins;
}

}  // namespace

void TfrmMain::CreateAddinsPage() {
  QWidget* page = tabAddins;
  lblInstalledAddins = NewPageLabel(page, "lblInstalledAddins", 8, 8, "I&nstalled add-ins");
  lbAddin = new TListBox(page, "lbAddin");
  lbAddin->setGeometry(8, 24, 169, 229);
  // Sorting makes a row's position differ from the add-in's position in FAddins, so a row must be
  // resolved through its stored object and not by its number.
  lbAddin->SetSorted(true);
  lbAddin->OnClick = [this] { lbAddinClick(); };
  lblInstalledAddins->SetFocusControl(lbAddin);
  cmdInstallAddin = NewPageButton(page, "cmdInstallAddin", "&Install add-in...", 8, 260, 169, 25);
  connect(cmdInstallAddin, &QPushButton::clicked, this, [this] { cmdInstallAddinClick(); });
  cmdUninstallAddin = NewPageButton(page, "cmdUninstallAddin", "&Uninstall...", 188, 132, 65, 25);
  connect(cmdUninstallAddin, &QPushButton::clicked, this, [this] { cmdUninstallAddinClick(); });
  lblAddinAdmin = NewPageLabel(page, "lblAddinAdmin", 256, 132,
                               "You must administrative rights to uninstall this add-in.", 141, 26);
  lblAddinAdmin->FitHeight(60);
  lblAddinAdmin->setVisible(false);

  gbAddinDetails = new TGroupBox(page, "gbAddinDetails", "Add-in Details");
  gbAddinDetails->setGeometry(188, 8, 209, 117);
  QWidget* g = gbAddinDetails;
  lblAddinDescription = NewPageLabel(g, "lblAddinDescription", 8, 20, "Description");
  editAddinDescription = NewDetailEdit(g, "editAddinDescription", 80, 20, 121);
  lblAddinFileName = NewPageLabel(g, "lblAddinFileName", 8, 42, "File Name");
  editAddinFileName = NewDetailEdit(g, "editAddinFileName", 80, 42, 121);
  lblAddinInstalledFor = NewPageLabel(g, "lblAddinInstalledFor", 8, 64, "Installed for");
  editAddinInstalledFor = NewDetailEdit(g, "editAddinInstalledFor", 80, 64, 121);
  lblAddinPackage = NewPageLabel(g, "lblAddinPackage", 8, 86, "Package");
  editAddinPackage = NewDetailEdit(g, "editAddinPackage", 80, 86, 121);

  dlgOpenAddin = std::make_unique<TOpenDialog>(this);
  dlgOpenAddin->Title = "Install Add-in";
  dlgOpenAddin->Filter =
      "Zentyp add-ins (*.zta, *.ztp)|*.zta;*.ztp|Zentyp add-in files (*.zta)|*.zta|Zentyp "
      "packaged add-ins (*.ztp)|*.ztp|All files (*.*)|*.*";
}

// The list object has to exist before the refresh, which clears it without a null check.
void TfrmMain::InitAddins() {
  FAddins = std::make_unique<TAddinList>();
  RefreshAddins();
}

// Rebuilds the rows and FAddins together, since the rows hold indexes into it. Any TAddin pointer
// taken from SelectedAddin before this call is dead afterwards.
void TfrmMain::RefreshAddins() {
  lbAddin->Clear();
  FAddins->Clear();
  // Adds the add-ins of one root. A root without the Add-ins key adds no rows, and a subkey that
  // cannot be opened is skipped while the rest still load.
  auto loadAddins = [this](HKEY root, const char* suffix) {
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKeyReadOnly(AddinsKey())) return;
    TStringList names;
    reg.GetKeyNames(names);
    for (const std::string& subKey : names) {
      TRegistry sub;
      sub.SetRootKey(root);
      if (!sub.OpenKeyReadOnly(AddinsKey() + "\\" + subKey)) continue;
      auto addin = std::make_unique<TAddin>();
      addin->SubKey = subKey;
      // The add-in writes these itself: a value of another type counts as missing.
      addin->Name = ReadTextValue(sub, regnames::SRegValue_AddinName).value_or(subKey);
      addin->Package = ReadTextValue(sub, regnames::SRegValue_AddinPackage).value_or("");
      addin->FileName = ReadTextValue(sub, regnames::SRegValue_AddinFileName).value_or("");
      addin->AllUsers = root == HKEY_LOCAL_MACHINE;
      // The suffix goes into the row text alone, so Name stays bare for the details and the
      // questions. An add-in "Foo" present in both roots gives the rows "Foo" and "Foo (all
      // users)". The text is built before the next line moves the add-in away.
      const std::string text = addin->Name + suffix;
      // Stores the index in FAddins with the row: if "Zed" is read first and "Abc" second, sorting
      // puts "Abc" in row 0, and that row carries 1.
      lbAddin->Add(text, FAddins->Add(std::move(addin)));
    }
  };
  loadAddins(HKEY_CURRENT_USER, "");
  loadAddins(HKEY_LOCAL_MACHINE, SAllUsersSuffix);
  if (lbAddin->Count() > 0) lbAddin->SetItemIndex(0);
  // Called directly so that the details also follow when the list came out empty; they are then
  // blanked and disabled.
  lbAddinClick();
}

bool TfrmMain::SaveAddins() {
  return true;
}

// The result points into FAddins, which keeps ownership. It is null when no row is selected, when
// InitAddins has not run yet, or when the stored index lies past the end of the list.
TAddin* TfrmMain::SelectedAddin() const {
  const int row = lbAddin->ItemIndex();
  if (row < 0 || !FAddins) return nullptr;
  const intptr_t index = lbAddin->Objects(row);
  return index < FAddins->Count() ? &FAddins->Items(static_cast<int>(index)) : nullptr;
}

void TfrmMain::lbAddinClick() {
  TAddin* a = SelectedAddin();
  for (QWidget* w :
       std::initializer_list<QWidget*>{gbAddinDetails, lblAddinDescription, lblAddinFileName,
                                       lblAddinInstalledFor, lblAddinPackage, editAddinDescription,
                                       editAddinFileName, editAddinInstalledFor, editAddinPackage})
    w->setEnabled(a != nullptr);
  // With nothing selected, the texts of the previous add-in must go too, or they would seem to
  // describe a current one.
  if (!a) {
    cmdUninstallAddin->setEnabled(false);
    for (TEdit* e :
         {editAddinDescription, editAddinFileName, editAddinInstalledFor, editAddinPackage})
      e->SetText("");
    lblAddinAdmin->setVisible(false);
    return;
  }
  editAddinDescription->SetText(a->Name);
  editAddinFileName->SetText(a->FileName);
  editAddinPackage->SetText(a->Package);
  editAddinInstalledFor->SetText(a->AllUsers ? "all users" : "current user");
  const bool admin = IsAdministratorForPages();
  // The label and the button are opposites: the label shows just when the button is disabled.
  // Without administrative rights, a current-user add-in can still be uninstalled and an all-users
  // one cannot.
  lblAddinAdmin->setVisible(!admin && a->AllUsers);
  cmdUninstallAddin->setEnabled(admin || !a->AllUsers);
}

void TfrmMain::cmdInstallAddinClick() {
  if (!dlgOpenAddin->Execute()) return;
  const std::string fileName = dlgOpenAddin->FileName;
  // The try covers the registration checks as well as the installer, so an exception from either
  // ends as a message.
  try {
    bool shouldRegister = false;
    switch (GetFileTypeFromFileName(fileName)) {
      case ftPackageFile:
        shouldRegister = PackageAddinShouldRegister(fileName);
        break;
      case ftAddinFile:
        shouldRegister = AddinShouldRegister(fileName);
        break;
      // The dialog also offers all files, so other types can arrive here; they are refused before
      // the installer is called.
      default:
        ShowMessage(SNotAnAddin);
        return;
    }
    if (!shouldRegister) {
      ShowMessage(SAddinNotForThisSystem);
      return;
    }
    // A package may bring keyboards too, also one that failed half-way.
    InstallAndReload([&] { InstallFile(fileName, false); });
    RefreshAddins();
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void TfrmMain::cmdUninstallAddinClick() {
  const TAddin* selected = SelectedAddin();
  if (!selected) return;
  const TAddin a = *selected;  // the refreshes below free the list
  const std::string question = a.Package.empty()
                                   ? Format(SUninstallAddin, {a.Name})
                                   : Format(SUninstallAddinPackage, {a.Name, a.Package});
  if (MessageDlg(question, mtConfirmation, mbOK | mbCancel, 0) != mrOk) return;
  // Starts as done, so that the branch deleting a registry key only has to record a failure.
  TUninstallResult result = urDone;
  // The package is tested first: an add-in that came with one is removed by uninstalling the whole
  // package, as the question above announced.
  if (!a.Package.empty()) {
    result = UninstallPackage(a.Package, ufSilent, "");
  } else if (a.FileName.empty()) {
    // Without a file there is nothing to unregister: only the add-in's own subkey goes (an
    // empty path would match every value with empty data, and name the "Add-ins" key).
    TRegistry reg;
    reg.SetRootKey(a.AllUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    if (!reg.DeleteKey(AddinsKey() + "\\" + a.SubKey)) result = urFailed;
  } else {
    result = UninstallAddin(a.FileName, 0, a.AllUsers);
  }
  switch (result) {
    case urFailed:
      ShowMessage(SAddinUninstallFailed);
      break;
    case urRebootNeeded:
      if (RestartWindows(SRebootToUninstall)) Close();
      break;
    default:
      break;
  }
  // A package's uninstall may have taken keyboards with it.
  RefreshKeyboards(false);
  // Reached after a failure too, so the list shows what the registry holds now and not what the
  // uninstall was meant to leave.
  RefreshAddins();
}

}  // namespace zt
