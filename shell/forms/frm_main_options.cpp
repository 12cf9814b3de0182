/*
 * Builds the controls of one tab of the main window, fills them from the stored settings and
 * writes them back. CreateOptionsPage has to run first, since LoadOptions and the click handlers
 * use the controls it creates. LoadOptions creates FOptions and remembers the debug and surrogates
 * values; clicks change FOptions in memory and mark the form as changed; SaveOptions compares with
 * the remembered values, may stop to ask, and only then stores. The hotkey is kept outside
 * FOptions, in its own controls and registry value.
 */
#include "core/hotkey_state.h"
#include "core/registry_layout.h"
#include "core/zentyp_options.h"
#include "forms/controls.h"
#include "forms/page_control.h"
#include "forms/standard_controls.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "shell/forms/frm_main.h"
#include "shell/forms/heading_check_list_box.h"
#include "shell/forms/main_page_helpers.h"

// The Options page: the user options as one check list with headings, and the off hotkey.
namespace zt {
namespace {

const char* const SOffHotkeyNeedsCtrlOrAlt =
    "You have specified a Zentyp off hotkey that should have Ctrl or Alt ticked.  Do you want "
    "to change this?";
const char* const SDebugNotice =
    "Zentyp debug information will be stored in c:\\zentyp.log.  Warning: This file can grow "
    "large very quickly.  You should exit Zentyp before reading or deleting this file.";
const char* const SSurrogatesRestart =
    "Changing the setting of Surrogates requires Windows to be restarted.  Do you want to "
    "restart Windows now?";

// A decimal number of at most 32 bits; anything else is 0.
uint32_t DecimalOrZero(const std::string& text) {
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum, so the range test can
  // wait until the end: "4294967296" passes the loop and then gives 0. Leading zeros count towards
  // the ten.
  if (text.empty() || text.size() > 10) return 0;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return v > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(v);
}

}  // namespace

void TfrmMain::CreateOptionsPage() {
  QWidget* page = tabOptions;
  Label1 = NewPageLabel(page, "Label1", 4, 12, "Zentyp Off Hotkey");
  chkHKCtrl = new TCheckBox(page, "chkHKCtrl", "&Ctrl");
  chkHKShift = new TCheckBox(page, "chkHKShift", "&Shift");
  chkHKAlt = new TCheckBox(page, "chkHKAlt", "Al&t");
  PlaceInRow({chkHKCtrl, chkHKShift, chkHKAlt}, 112, 11, 148);
  cbHKKey = new TComboBox(page, "cbHKKey");
  cbHKKey->setGeometry(272, 8, 125, 21);
  cbHKKey->SetDropDownCount(12);
  for (TCheckBox* box : {chkHKCtrl, chkHKShift, chkHKAlt})
    box->OnClick = [this] { chkHKCtrlClick(); };
  cbHKKey->OnClick = [this] { cbHKKeyClick(); };
  Label2 = NewPageLabel(page, "Label2", 4, 32, "Other Options");
  lbOptions = new THeadingCheckListBox(page, "lbOptions");
  lbOptions->setGeometry(4, 48, 393, 241);
  lbOptions->OnClickCheck = [this] { lbOptionsClickCheck(); };
  Label2->SetFocusControl(lbOptions);
}

void TfrmMain::LoadOptions() {
  FOptions = std::make_unique<TZentypOptions>();
  FOptions->Load();
  // The values as loaded; SaveOptions raises its notice and its restart question only on a
  // difference from these.
  FDebugWas = FOptions->Option(zoDebug)->Value;
  FSurrogatesWas = FOptions->Option(zoSupplementaryCharacters)->Value;
  FillOptionsList();
  FillKeyList(cbHKKey);
  TRegistry reg;
  if (reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60)) {
    // "zentyp hotkey" may have come over from 5.0 with 5.0's type: other types read as none.
    if (std::optional<std::string> value = ReadTextValue(reg, regnames::SRegValue_ZentypHotkey))
      SetOffHotkey(DecimalOrZero(*value));
    else
      cbHKKey->SetItemIndex(0);
  }
  // Keeps a key selected when the registry key did not open or SetOffHotkey left the list without
  // a selection.
  if (cbHKKey->ItemIndex() < 0) cbHKKey->SetItemIndex(0);
}

void TfrmMain::FillOptionsList() {
  lbOptions->Clear();
  FOptions->ApplyEnabled();
  for (const TZentypOptionText& row : ZentypOptionText) {
    const int i = lbOptions->Add(row.Text, row.OptionType);
    // Type 0 marks a heading, which is never looked up in FOptions; lbOptionsClickCheck skips rows
    // by the same 0.
    if (row.OptionType == 0) {
      lbOptions->SetHeading(i, true);
      continue;
    }
    const TZentypOptionEntry* option = FOptions->Option(row.OptionType);
    lbOptions->SetChecked(i, option->Value);
    lbOptions->SetItemEnabled(i, option->Enabled);
  }
}

void TfrmMain::lbOptionsClickCheck() {
  const int row = lbOptions->ClickedCheckIndex();
  if (row < 0) return;
  const auto type = static_cast<uint8_t>(lbOptions->Objects(row));
  if (type == 0) return;
  FOptions->Option(type)->Value = lbOptions->Checked(row);
  SetChanged(true);
}

uint32_t TfrmMain::GetOffHotkey() {
  return HotkeyOf(cbHKKey, chkHKCtrl, chkHKShift, chkHKAlt);
}

void TfrmMain::SetOffHotkey(uint32_t hotkey) {
  ShowHotkey(hotkey, cbHKKey, chkHKCtrl, chkHKShift, chkHKAlt);
}

void TfrmMain::chkHKCtrlClick() {
  SetChanged(true);
}

void TfrmMain::cbHKKeyClick() {
  SetChanged(true);
}

bool TfrmMain::SaveOptions() {
  // Both questions come before the first write, so a return of false leaves the stored settings as
  // they were. Yes here means that the user wants to go back and change the hotkey.
  if (HotkeyState(GetOffHotkey()) == 1 &&
      MessageDlg(SOffHotkeyNeedsCtrlOrAlt, mtConfirmation, mbYes | mbNo, 0) == mrYes)
    return false;
  const bool debug = FOptions->Option(zoDebug)->Value;
  const bool surrogates = FOptions->Option(zoSupplementaryCharacters)->Value;
  if (debug && debug != FDebugWas) ShowMessage(SDebugNotice);
  // Asked for a change in either direction, whereas the debug notice appears only when debug is
  // turned on. Cancel stops the save, and Yes merely sets FRestartNeeded before the save goes on.
  if (surrogates != FSurrogatesWas) {
    switch (MessageDlg(SSurrogatesRestart, mtConfirmation, mbYes | mbNo | mbCancel, 0)) {
      case mrCancel:
        return false;
      case mrYes:
        FRestartNeeded = true;
        break;
      default:
        break;
    }
  }
  FOptions->Save();
  // The saved values become the new reference, so a second save without further changes does not
  // ask again.
  FDebugWas = debug;
  FSurrogatesWas = surrogates;
  TRegistry reg;
  if (reg.OpenKey(regnames::SRegKey_Zentyp60, true))
    reg.WriteString(regnames::SRegValue_ZentypHotkey, std::to_string(GetOffHotkey()));
  return true;
}

}  // namespace zt
