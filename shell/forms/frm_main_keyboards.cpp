#include <QPushButton>

#include "core/exceptions.h"
#include "core/hotkey_state.h"
#include "core/hotkeys.h"
#include "core/keyboard_info.h"
#include "core/reg_keyboards.h"
#include "core/system_services.h"
#include "forms/controls.h"
#include "forms/list_boxes.h"
#include "forms/page_control.h"
#include "forms/standard_controls.h"
#include "install/install_file.h"
#include "install/install_visual_keyboard.h"
#include "install/status_codes.h"
#include "install/uninstall.h"
#include "install/uninstall_items.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/qt/open_dialog.h"
#include "platform/rtl.h"
#include "shell/forms/frm_main.h"
#include "shell/forms/main_page_helpers.h"
#include "viskbd/model/visual_keyboard.h"

// The Keyboards page: the installed keyboards, their loaded states and hotkeys (kept in
// FKeyboards until the apply), installs and uninstalls (done at once).
namespace zt {
namespace {

const char* const SHotkeyNeedsCtrlOrAlt =
    "You have specified a hotkey for the keyboard '%s' that should have Ctrl or Alt ticked.  "
    "Do you want to change this?";
const char* const SNone = "(none)";
const char* const SRemoveVisualKeyboard =
    "Are you sure you want to remove the visual keyboard installed for '%s'?";
const char* const SNotForThisKeyboard =
    "This visual keyboard is not designed for the keyboard you have selected.  Use it anyway?";

}  // namespace

void TfrmMain::CreateKeyboardsPage() {
  QWidget* page = tabKeyboards;
  lblLoadedKeyboards = NewPageLabel(page, "lblLoadedKeyboards", 8, 8, "I&nstalled keyboards");
  lbKeyboards = new TCheckListBox(page, "lbKeyboards");
  lbKeyboards->setGeometry(8, 24, 157, 233);
  lbKeyboards->OnClick = [this] { lbKeyboardsClick(); };
  lbKeyboards->OnClickCheck = [this] { lbKeyboardsClickCheck(); };
  lblLoadedKeyboards->SetFocusControl(lbKeyboards);

  cmdInstallKeyboard =
      NewPageButton(page, "cmdInstallKeyboard", "&Install keyboard...", 8, 264, 157, 25);
  connect(cmdInstallKeyboard, &QPushButton::clicked, this, [this] { cmdInstallKeyboardClick(); });
  cmdUninstallKeyboard =
      NewPageButton(page, "cmdUninstallKeyboard", "&Uninstall...", 172, 232, 77, 25);
  connect(cmdUninstallKeyboard, &QPushButton::clicked, this,
          [this] { cmdUninstallKeyboardClick(); });
  lblAdministrativeRights =
      NewPageLabel(page, "lblAdministrativeRights", 256, 232,
                   "You must administrative rights to uninstall this keyboard.", 141, 26);
  lblAdministrativeRights->FitHeight(60);
  lblAdministrativeRights->setVisible(false);

  gbKeyboardDetails = new TGroupBox(page, "gbKeyboardDetails", "Keyboard details");
  gbKeyboardDetails->setGeometry(172, 8, 229, 217);
  QWidget* g = gbKeyboardDetails;
  lblNameCaption = NewPageLabel(g, "lblNameCaption", 8, 20, "File name");
  editName = NewDetailEdit(g, "editName", 96, 20, 121);
  lblEncodingsCaption = NewPageLabel(g, "lblEncodingsCaption", 8, 40, "Encodings");
  editEncoding = NewDetailEdit(g, "editEncoding", 96, 40, 121);
  lblPackage = NewPageLabel(g, "lblPackage", 8, 60, "Package");
  editPackage = NewDetailEdit(g, "editPackage", 96, 60, 121);
  lblVisualKeyboard = NewPageLabel(g, "lblVisualKeyboard", 8, 80, "Visual keyboard");
  editVisualKeyboard = NewDetailEdit(g, "editVisualKeyboard", 96, 80, 66);
  cmdAddRemoveVisualKeyboard =
      NewPageButton(g, "cmdAddRemoveVisualKeyboard", "&Add...", 163, 79, 61, 17);
  connect(cmdAddRemoveVisualKeyboard, &QPushButton::clicked, this,
          [this] { cmdAddRemoveVisualKeyboardClick(); });

  lblHotkey = NewPageLabel(g, "lblHotkey", 8, 108, "Hotkey");
  chkKBCtrl = new TCheckBox(g, "chkKBCtrl", "&Ctrl");
  chkKBShift = new TCheckBox(g, "chkKBShift", "&Shift");
  chkKBAlt = new TCheckBox(g, "chkKBAlt", "Al&t");
  PlaceInRow({chkKBCtrl, chkKBShift, chkKBAlt}, 8, 128, 209);
  cbKBKey = new TComboBox(g, "cbKBKey");
  cbKBKey->setGeometry(8, 156, 209, 21);
  cbKBKey->SetDropDownCount(12);
  for (TCheckBox* box : {chkKBCtrl, chkKBShift, chkKBAlt})
    box->OnClick = [this] { cbKBKeyClick(); };
  cbKBKey->OnClick = [this] { cbKBKeyClick(); };
  // Tab goes down the list's column, then down the details' column, then to the window's
  // buttons.
  QWidget* order[] = {lbKeyboards, cmdInstallKeyboard,  cmdAddRemoveVisualKeyboard,
                      chkKBCtrl,   chkKBShift,          chkKBAlt,
                      cbKBKey,     cmdUninstallKeyboard};
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);

  dlgOpen = std::make_unique<TOpenDialog>(this);
  dlgOpen->Title = "Install Zentyp Keyboard";
  dlgOpen->Filter =
      "Zentyp files (*.ztx, *.ztp)|*.ztx;*.ztp|Zentyp keyboards (*.ztx)|*.ztx|Zentyp packages "
      "(*.ztp)|*.ztp|All files (*.*)|*.*";
  dlgOpenVisualKeyboard = std::make_unique<TOpenDialog>(this);
  dlgOpenVisualKeyboard->Title = "Install Zentyp Keyboard";
  dlgOpenVisualKeyboard->Filter = "Visual keyboard files (*.zvk)|*.zvk|All files (*.*)|*.*";
  dlgOpenVisualKeyboard->OnCanClose = [this](TOpenDialog&, bool& canClose) {
    dlgOpenVisualKeyboardCanClose(canClose);
  };
}

void TfrmMain::RefreshKeyboards(bool initial) {
  auto fresh = std::make_unique<TRegKeyboardList>();
  fresh->Load();
  fresh->RemoveStaleAndSave();
  if (!initial) fresh->CopyActiveState(*FKeyboards);
  FKeyboards = std::move(fresh);
  // From here the list is what is installed: OK may save it, also after a first load failed.
  FKeyboardsLoaded = true;
  if (!initial) {
    FillKeyboardList();
    RefreshLanguages(true);
  }
}

void TfrmMain::FillKeyList(TComboBox* combo) {
  combo->Clear();
  // Row 0 stands for no hotkey: HotkeyOf returns 0 for it, and SelectHotkeyKey falls back on it
  // for a key that is not listed.
  combo->Add(SNone, 0);
  const auto& names = KeyNameTable();
  // Keys whose name starts with '?' or whose class is above 1 are left out, so a row number does
  // not tell the key. The key code travels as the item's object instead.
  for (int vk = 0; vk < 256; ++vk)
    if (!names[vk].starts_with('?') && HotkeyClassTable[vk] <= 1) combo->Add(names[vk], vk);
}

void TfrmMain::FillHotkeyKeyList() {
  FillKeyList(cbKBKey);
}

void TfrmMain::FillKeyboardList() {
  lbKeyboards->Clear();
  // Each row carries its keyboard's index in FKeyboards, which every refill rebuilds.
  for (int i = 0; i < FKeyboards->Count(); ++i) {
    const TRegKeyboard& k = FKeyboards->Items(i);
    const int row = lbKeyboards->Add(k.KeyboardName, i);
    lbKeyboards->SetChecked(row, k.Loaded);
  }
  // Each refill selects the first row; the earlier selection is not kept.
  if (lbKeyboards->Count() > 0) lbKeyboards->SetItemIndex(0);
  lbKeyboardsClick();
}

// Points into FKeyboards, so the result is good only until the next RefreshKeyboards. It is null
// without a selected row, without a list, or for an index past the list's end.
TRegKeyboard* TfrmMain::SelectedKeyboard() const {
  const int row = lbKeyboards->ItemIndex();
  if (row < 0 || !FKeyboards) return nullptr;
  const intptr_t index = lbKeyboards->Objects(row);
  return index < FKeyboards->Count() ? &FKeyboards->Items(static_cast<int>(index)) : nullptr;
}

void TfrmMain::lbKeyboardsClick() {
  TRegKeyboard* k = SelectedKeyboard();
  for (QWidget* w : std::initializer_list<QWidget*>{chkKBCtrl, chkKBShift, chkKBAlt, cbKBKey})
    w->setEnabled(k != nullptr);
  if (!k) {
    for (TEdit* e : {editName, editEncoding, editPackage, editVisualKeyboard})
      e->SetText("");
    cmdUninstallKeyboard->setEnabled(false);
    cmdAddRemoveVisualKeyboard->setEnabled(false);
    lblAdministrativeRights->setVisible(false);
    return;
  }
  editName->SetText(k->Name);
  // The flags can be set together: both give "ANSI, Unicode", while keUnicode alone gives
  // "Unicode" without the comma.
  std::string encodings;
  if (k->Encodings & keCodePage) encodings = "ANSI";
  if (k->Encodings & keUnicode)
    encodings += (encodings.empty() ? "" : ", ") + std::string("Unicode");
  editEncoding->SetText(encodings);
  editPackage->SetText(k->PackageDescription);
  editVisualKeyboard->SetText(k->HasVisualKeyboard ? "installed" : "not installed");
  // The caption must follow the same flag that cmdAddRemoveVisualKeyboardClick branches on, or the
  // button would do the opposite of what it says.
  cmdAddRemoveVisualKeyboard->setText(k->HasVisualKeyboard ? "R&emove..." : "&Add...");
  SetKeyboardHotkey(k->ActiveHotkey);
  // A keyboard installed for the current user may be changed by anyone; one for all users needs
  // administrative rights.
  const bool mayChange = IsAdministratorForPages() || !k->AllUsers;
  cmdUninstallKeyboard->setEnabled(mayChange);
  cmdAddRemoveVisualKeyboard->setEnabled(mayChange);
  lblAdministrativeRights->setVisible(!mayChange);
}

void TfrmMain::lbKeyboardsClickCheck() {
  // The keyboard whose check the user changed, which a click on a check box of another row
  // need not have selected.
  const int row = lbKeyboards->ClickedCheckIndex();
  if (row < 0) return;
  const intptr_t index = lbKeyboards->Objects(row);
  if (index >= FKeyboards->Count()) return;
  // Changes the list in memory only; the registry follows when SaveKeyboards runs.
  FKeyboards->Items(static_cast<int>(index)).Loaded = lbKeyboards->Checked(row);
  SetChanged(true);
}

uint32_t TfrmMain::HotkeyOf(TComboBox* key, TCheckBox* ctrl, TCheckBox* shift,
                            TCheckBox* alt) const {
  const int i = key->ItemIndex();
  // Both no selection (-1) and the "(none)" row (0) mean no hotkey, whatever modifier boxes are
  // ticked.
  if (i <= 0) return 0;
  // The key code takes the low 16 bits and each ticked modifier is added once on top.
  // SelectHotkeyKey gets the key back by masking with 0xFFFF, so the modifier values must stay
  // clear of those bits.
  uint32_t h = static_cast<uint32_t>(key->Objects(i));
  if (alt->Checked()) h += kHotkeyAlt;
  if (ctrl->Checked()) h += kHotkeyCtrl;
  if (shift->Checked()) h += kHotkeyShift;
  return h;
}

// Selects the row whose object equals the hotkey's low 16 bits. A key missing from the combo shows
// as "(none)", but the keyboard's stored hotkey stays as it is until the user touches one of the
// hotkey controls.
void TfrmMain::SelectHotkeyKey(TComboBox* combo, uint32_t hotkey) {
  int at = 0;
  for (int i = 1; i < combo->Count(); ++i)
    if (static_cast<uint32_t>(combo->Objects(i)) == (hotkey & 0xFFFF)) at = i;
  combo->SetItemIndex(at);
}

void TfrmMain::ShowHotkey(uint32_t hotkey, TComboBox* key, TCheckBox* ctrl, TCheckBox* shift,
                          TCheckBox* alt) {
  // Setting the controls can run their click handler, which would read a half-filled set, store it
  // as the keyboard's hotkey and mark the form as changed. cbKBKeyClick returns at once while this
  // flag is set.
  FFilling = true;
  alt->SetChecked(hotkey & kHotkeyAlt);
  ctrl->SetChecked(hotkey & kHotkeyCtrl);
  shift->SetChecked(hotkey & kHotkeyShift);
  SelectHotkeyKey(key, hotkey);
  FFilling = false;
}

uint32_t TfrmMain::GetKeyboardHotkey() {
  return HotkeyOf(cbKBKey, chkKBCtrl, chkKBShift, chkKBAlt);
}

void TfrmMain::SetKeyboardHotkey(uint32_t hotkey) {
  ShowHotkey(hotkey, cbKBKey, chkKBCtrl, chkKBShift, chkKBAlt);
}

void TfrmMain::cbKBKeyClick() {
  if (FFilling) return;
  TRegKeyboard* k = SelectedKeyboard();
  if (!k) return;
  k->ActiveHotkey = GetKeyboardHotkey();
  SetChanged(true);
}

// Asks at most once, about the first keyboard whose hotkey state is 1. Yes returns false before
// anything is written, so the user can correct the hotkey; No saves the whole list. With states 0,
// 1, 1 the question names the second keyboard and the third is not asked about.
bool TfrmMain::SaveKeyboards() {
  bool asked = false;
  for (int row = 0; row < lbKeyboards->Count() && !asked; ++row) {
    const intptr_t index = lbKeyboards->Objects(row);
    if (index >= FKeyboards->Count()) continue;
    const TRegKeyboard& k = FKeyboards->Items(static_cast<int>(index));
    if (k.GetHotkeyState() != 1) continue;
    asked = true;
    if (MessageDlg(Format(SHotkeyNeedsCtrlOrAlt, {k.KeyboardName}), mtConfirmation, mbYes | mbNo,
                   0) == mrYes)
      return false;
  }
  FKeyboards->Save();
  return true;
}

void TfrmMain::cmdInstallKeyboardClick() {
  if (!dlgOpen->Execute()) return;
  try {
    // The list is reloaded whatever the installer says: the replace check may have removed
    // the old keyboard, and a package that failed half-way has installed some of its members.
    InstallAndReload([&] { InstallFile(dlgOpen->FileName, false); });
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

void TfrmMain::cmdUninstallKeyboardClick() {
  const TRegKeyboard* k = SelectedKeyboard();
  if (!k) return;
  switch (UninstallKeyboard(k->Name, 0)) {
    case urDone:
    // A failure reloads as well, so the list shows whatever the attempt left behind.
    case urFailed:
      RefreshKeyboards(false);
      break;
    case urRebootNeeded:
      // Closing the window makes a reload pointless; if the restart is put off, the list has to be
      // brought up to date.
      if (RestartWindows(SRebootToUninstall))
        Close();
      else
        RefreshKeyboards(false);
      break;
    default:  // urCancelled
      break;
  }
}

// The flag in the list is updated by hand in place of a reload, so the rows and the selection stay
// as they are.
void TfrmMain::cmdAddRemoveVisualKeyboardClick() {
  TRegKeyboard* k = SelectedKeyboard();
  if (!k) return;
  if (k->HasVisualKeyboard) {
    if (MessageDlg(Format(SRemoveVisualKeyboard, {k->KeyboardName}), mtConfirmation,
                   mbOK | mbCancel, 0) == mrOk) {
      switch (UninstallVisualKeyboard(k->Name)) {
        case urDone:
          k->HasVisualKeyboard = false;
          break;
        case urRebootNeeded:
          if (RestartWindows(SRebootToUninstall)) {
            Close();
            return;
          }
          // With the restart put off, the visual keyboard already counts as removed.
          k->HasVisualKeyboard = false;
          break;
        default:
          break;
      }
    }
  } else if (dlgOpenVisualKeyboard->Execute()) {
    if (InstallVisualKeyboard(dlgOpenVisualKeyboard->FileName, k->Name) == isInstalled)
      k->HasVisualKeyboard = true;
  }
  // Shows the state and the button caption again from the flag, whichever way the steps above
  // ended.
  lbKeyboardsClick();
}

void TfrmMain::dlgOpenVisualKeyboardCanClose(bool& canClose) {
  // Refusing is the starting point, so a missing file, a missing selection or an exception while
  // loading keeps the dialog open.
  canClose = false;
  const std::string fileName = dlgOpenVisualKeyboard->FileName;
  const TRegKeyboard* k = SelectedKeyboard();
  if (!k || !FileExists(fileName)) return;
  try {
    TVisualKeyboard vk;
    vk.LoadFromFile(fileName);
    // Names are compared without regard to case: "ABC" matches "abc" and closes the dialog
    // unasked. The question comes only on a mismatch, and OK accepts the file all the same.
    canClose = LowerCase(vk.Header.AssociatedKeyboard) == LowerCase(k->Name) ||
               MessageDlg(SNotForThisKeyboard, mtConfirmation, mbOK | mbCancel, 0) == mrOk;
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
}

// Runs an install and reloads the keyboards whether it returns or throws. The exception is passed
// on after the reload, so the caller's message appears over an up-to-date list. The Add-ins page
// uses it too.
void TfrmMain::InstallAndReload(const std::function<void()>& install) {
  try {
    install();
  } catch (...) {
    RefreshKeyboards(false);
    throw;
  }
  RefreshKeyboards(false);
}

}  // namespace zt
