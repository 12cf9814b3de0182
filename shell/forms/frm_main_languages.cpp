// The Languages page: which of the product's keyboards goes with each input layout Windows
// has loaded for the user, and the underlying layout.
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "core/language_names.h"
#include "core/layout_ids.h"
#include "core/os_version.h"
#include "core/reg_keyboards.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "forms/controls.h"
#include "forms/page_control.h"
#include "forms/screen.h"
#include "forms/standard_controls.h"
#include "platform/classes.h"
#include "platform/keyboard_layouts.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/qt/canvas.h"
#include "platform/qt/string_grid.h"
#include "platform/registry/registry.h"
#include "shell/forms/frm_main.h"
#include "shell/forms/frm_underlying_layout.h"
#include "shell/forms/main_page_helpers.h"

namespace zt {
namespace {

// The grid and the editor exchange "display part", this character, "registry name".
const char kPartSeparator = '\x01';
// Shown for a row without a tie; the registry name beside it is then empty.
const char* const SNone = "(none)";
const char* const SIME = "(IME)";
const char* const SDefaultLayout = "Default layout";
// The longest registry name a pick may carry.
const size_t kMaxRegistryName = 512;

// The columns hold more than their text: the object in colLanguage is the row's layout handle and
// the one in colLayout is its layout ID. colName has no caption and holds the registry name, which
// is what gets saved; colKeyboard is only its display text.
enum { colLanguage = 0, colLayout = 1, colKeyboard = 2, colName = 3 };

// Under this key each value is named by a layout handle in hexadecimal and holds the registry name
// of the tied keyboard.
std::string ActiveLanguagesKey() {
  return std::string(regnames::SRegKey_Zentyp60) + "\\" + regnames::SRegSubKey_ActiveLanguages;
}

std::string LayoutKey(const std::string& id) {
  return std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\" + id;
}

// Names shown in the grid and the combo have their control characters as blanks: one of
// them in a keyboard's name would otherwise reach the two-part text as a separator and tie
// the layout to a keyboard that does not exist.
std::string Blanked(std::string name) {
  // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
  // negative, count as below 0x20 and be blanked. "A", 0x01, "B" becomes "A B".
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return name;
}

HKL RowHKL(const TStringGrid& grid, int row) {
  return static_cast<HKL>(grid.Objects(colLanguage, row));
}

uint32_t RowLayoutID(const TStringGrid& grid, int row) {
  return static_cast<uint32_t>(grid.Objects(colLayout, row));
}

// A row whose tie Windows or Control Panel decides: an input method, or a layout of the
// product itself.
bool FixedTie(const TStringGrid& grid, int row) {
  return ImmIsIME(RowHKL(grid, row)) || IsUnknownLanguage(RowLayoutID(grid, row));
}

}  // namespace

void TfrmMain::CreateLanguagesPage() {
  QWidget* page = tabLanguages;
  lblInstalledWindowsLayouts =
      NewPageLabel(page, "lblInstalledWindowsLayouts", 8, 8, "Installed Windows layouts");

  gridLang = new TXStringGrid(page, "gridLang");
  gridLang->setGeometry(8, 24, 389, 145);
  gridLang->SetColCount(4);
  gridLang->SetFixedRows(1);
  gridLang->SetGridLines(true);
  gridLang->SetEditing(true);
  gridLang->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  gridLang->SetColumnCaption(colLanguage, "Language");
  gridLang->SetColumnCaption(colLayout, "Layout");
  gridLang->SetColumnCaption(colKeyboard, "Zentyp Keyboard");

  cbZentypKeyboards = new TComboCellEditor(gridLang, "cbZentypKeyboards");
  cbZentypKeyboards->SetOwnerDraw(true);
  gridLang->SetColumnEditor(colKeyboard, cbZentypKeyboards);

  gridLang->OnSelectCell = [this](QObject* s, int col, int row, bool& canSelect) {
    gridLangSelectCell(s, col, row, canSelect);
  };
  gridLang->OnGetEditText = [this](QObject* s, int col, int row, std::string& value) {
    gridLangGetEditText(s, col, row, value);
  };
  gridLang->OnSetEditText = [this](QObject* s, int col, int row, const std::string& value) {
    gridLangSetEditText(s, col, row, value);
  };
  gridLang->OnEditCell = [this](QObject* s, int col, int row, bool& allowEdit) {
    gridLangEditCell(s, col, row, allowEdit);
  };
  gridLang->OnGetCellState = [this](QObject* s, int col, int row, int& cellState) {
    gridLangGetCellState(s, col, row, cellState);
  };
  gridLang->OnDrawCell = [this](QObject* s, int col, int row, const QRect& rect, TGridDrawState,
                                QPainter& canvas) { gridLangDrawCell(s, col, row, rect, canvas); };
  gridLang->OnClick = [this](QObject* s) { gridLangClick(s); };
  cbZentypKeyboards->OnDrawItem = [this](QObject* s, int index, const QRect& rect, bool selected,
                                         QPainter& canvas) {
    cbZentypKeyboardsDrawItem(s, index, rect, selected, canvas);
  };

  lblLanguageTextIME = NewPageLabel(
      page, "lblLanguageTextIME", 8, 176,
      "You cannot associate a Zentyp keyboard with this layout because it is an IME.", 240, 42);
  lblLanguageTextIME->hide();
  lblLanguageTextZentyp =
      NewPageLabel(page, "lblLanguageTextZentyp", 8, 176,
                   "The Zentyp keyboard associated with this layout was selected when the layout "
                   "was installed, and must be changed through Control Panel's Languages applet.",
                   240, 42);
  lblLanguageTextZentyp->hide();

  cmdControlPanelLanguages = NewPageButton(page, "cmdControlPanelLanguages",
                                           "Control Panel/Languages...", 256, 176, 141, 25);
  connect(cmdControlPanelLanguages, &QPushButton::clicked, this,
          [this] { cmdControlPanelLanguagesClick(); });

  // The notes take as many lines as their width needs (the Control Panel note four), and the
  // group goes below them, within the page.
  const int groupHeight = 57;
  const int lowestGroupTop = pages->PageRect().height() - groupHeight - 2;
  int notesBottom = 0;
  for (TLabel* note : {lblLanguageTextIME, lblLanguageTextZentyp}) {
    note->FitHeight(lowestGroupTop - 4 - note->y());
    notesBottom = std::max(notesBottom, note->y() + note->height());
  }
  gbUnderlyingLayout = new TGroupBox(page, "gbUnderlyingLayout", "Underlying layout");
  gbUnderlyingLayout->setGeometry(8, std::clamp(notesBottom + 4, 224, lowestGroupTop), 389,
                                  groupHeight);
  lblUnderlyingLayout =
      NewPageLabel(gbUnderlyingLayout, "lblUnderlyingLayout", 12, 26, "", 280, 15);
  cmdUnderlyingKeyboard =
      NewPageButton(gbUnderlyingLayout, "cmdUnderlyingKeyboard", "&Change...", 302, 20, 75, 25);
  connect(cmdUnderlyingKeyboard, &QPushButton::clicked, this,
          [this] { cmdUnderlyingKeyboardClick(); });
}

// Fills the grid from scratch, one row for each loaded layout. FKeyboards must be loaded first, as
// the rows and the combo look keyboards up in it.
void TfrmMain::InitLanguagesGrid() {
  const std::vector<HKL> layouts = GetKeyboardLayoutList();
  // One more row for the header: three layouts need four rows, and layout i goes to row i + 1.
  gridLang->SetRowCount(static_cast<int>(layouts.size()) + 1);
  gridLang->SetFixedRows(1);

  TStringList list;
  LoadActiveLanguages(list);
  for (size_t i = 0; i < layouts.size(); ++i)
    FillLanguageRow(static_cast<int>(i) + 1, layouts[i], list);

  const int ppi = ScreenPixelsPerInch();
  // Sizes are given for 96 pixels per inch and scaled in whole numbers: at 120 the row height 16
  // becomes 20 and the widths 100 and 120 become 125 and 150.
  gridLang->SetDefaultRowHeight(16 * ppi / 96);
  gridLang->SetColWidths(colLanguage, 100 * ppi / 96);
  gridLang->SetColWidths(colLayout, 120 * ppi / 96);
  // Keeps the registry names out of sight; they are working data for saving.
  gridLang->SetColWidths(colName, -1);
  // The keyboard column takes what the two others leave: a client width of 385 at 96 pixels per
  // inch gives 385 - 100 - 120 - 2 = 163.
  gridLang->SetColWidths(colKeyboard,
                         gridLang->ClientWidth() - 100 * ppi / 96 - 120 * ppi / 96 - 2);
  gridLang->SetCol(colKeyboard);
  FillKeyboardCombo();
}

void TfrmMain::LoadActiveLanguages(TStringList& list) {
  list.Clear();
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(ActiveLanguagesKey())) return;
  TStringList names;
  reg.GetValueNames(names);
  for (const std::string& name : names)
    if (const std::optional<std::string> keyboard = ReadTextValue(reg, name))
      list.Add(name + "=" + *keyboard);
}

void TfrmMain::FillLanguageRow(int row, uint32_t hkl, const TStringList& list) {
  const uint32_t layoutID = GetBaseLayoutID(hkl);
  const uint32_t languageID = hkl & 0xFFFF;

  std::string layoutName = RegHex8ToStr(layoutID);
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(LayoutKey(RegHex8ToStr(layoutID))))
      layoutName = ReadTextValue(reg, regnames::SRegValue_LayoutText).value_or(layoutName);
  }
  layoutName = Blanked(layoutName);

  std::string keyboard, name;
  if (IsUnknownLanguage(layoutID)) {
    keyboard = layoutName;
  } else if (ImmIsIME(hkl)) {
    keyboard = SIME;
  } else {
    keyboard = SNone;
    for (const std::string& line : list) {
      const size_t eq = line.find('=');
      // Names and handles are compared as unsigned 32-bit numbers: a substituted (D0010407)
      // or variant (F...) handle is as good a name as any other.
      if (eq == std::string::npos || RegStrToHex(line.substr(0, eq)) != hkl) continue;
      const int i = FKeyboards->IndexOfName(line.substr(eq + 1));
      if (i < 0) continue;  // a keyboard no longer installed ties nothing
      keyboard = Blanked(FKeyboards->Items(i).KeyboardName);
      name = FKeyboards->Items(i).Name;
      break;
    }
  }

  gridLang->SetObjects(colLanguage, row, static_cast<intptr_t>(hkl));
  gridLang->SetObjects(colLayout, row, static_cast<intptr_t>(layoutID));
  gridLang->SetCells(colLanguage, row, Blanked(GetLanguageName(languageID)));
  gridLang->SetCells(colLayout, row, layoutName);
  gridLang->SetCells(colKeyboard, row, keyboard);
  gridLang->SetCells(colName, row, name);
}

void TfrmMain::FillKeyboardCombo() {
  cbZentypKeyboards->ItemsClear();
  // An empty second part makes picking this item remove the tie.
  cbZentypKeyboards->ItemsAdd(std::string(SNone) + kPartSeparator);
  // Items name their keyboard by its index in FKeyboards, which is rebuilt by every reload
  // and refilled here after it.
  for (int i = 0; i < FKeyboards->Count(); ++i) {
    const TRegKeyboard& kb = FKeyboards->Items(i);
    // Only loaded keyboards are offered. A row already tied to one that is installed but not
    // loaded keeps its tie, since the rows are checked against the whole list.
    if (kb.Loaded)
      cbZentypKeyboards->ItemsAdd(Blanked(kb.KeyboardName) + kPartSeparator + kb.Name, i);
  }
}

void TfrmMain::RefreshLanguages(bool keyboardsReloaded) {
  FillKeyboardCombo();
  const std::vector<HKL> layouts = GetKeyboardLayoutList();

  for (int row = gridLang->RowCount() - 1; row >= 1; --row)
    if (std::find(layouts.begin(), layouts.end(), RowHKL(*gridLang, row)) == layouts.end()) {
      FLanguagePicks.erase(RowHKL(*gridLang, row));
      gridLang->DeleteRow(row);
    }

  TStringList list;
  bool listLoaded = false;
  // An install or uninstall may have tied a keyboard to a language ("Active Languages"):
  // rows the user has not picked for show what it wrote, so that OK does not undo it.
  if (keyboardsReloaded) {
    LoadActiveLanguages(list);
    listLoaded = true;
    for (int row = 1; row < gridLang->RowCount(); ++row)
      if (!FLanguagePicks.count(RowHKL(*gridLang, row)))
        FillLanguageRow(row, RowHKL(*gridLang, row), list);
  }
  for (HKL hkl : layouts) {
    bool held = false;
    for (int row = 1; row < gridLang->RowCount() && !held; ++row)
      held = RowHKL(*gridLang, row) == hkl;
    if (held) continue;
    gridLang->SetRowCount(gridLang->RowCount() + 1);
    if (!listLoaded) {
      LoadActiveLanguages(list);
      listLoaded = true;
    }
    FillLanguageRow(gridLang->RowCount() - 1, hkl, list);
  }

  for (int row = 1; row < gridLang->RowCount(); ++row) {
    const std::string name = gridLang->Cells(colName, row);
    if (!name.empty() && FKeyboards->IndexOfName(name) < 0) {
      gridLang->SetCells(colName, row, "");
      gridLang->SetCells(colKeyboard, row, SNone);
    }
  }

  gridLangClick(gridLang);

  TRegistry reg;
  if (!reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60)) return;
  const std::string layout = ReadTextValue(reg, regnames::SRegValue_UnderlyingLayout).value_or("");
  std::optional<std::string> caption;
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!layout.empty() && machine.OpenKeyReadOnly(LayoutKey(layout)))
    caption = ReadTextValue(machine, regnames::SRegValue_LayoutText);
  lblUnderlyingLayout->SetCaption(caption.value_or(SDefaultLayout));
}

bool TfrmMain::SaveLanguages() {
  TRegistry reg;
  if (!reg.OpenKey(ActiveLanguagesKey(), true)) return true;
  TStringList names;
  reg.GetValueNames(names);
  for (const std::string& name : names)
    reg.DeleteValue(name);
  for (int row = 1; row < gridLang->RowCount(); ++row) {
    const std::string name = gridLang->Cells(colName, row);
    if (!name.empty()) reg.WriteString(RegHex8ToStr(RowHKL(*gridLang, row)), name);
  }
  // The key now holds what the grid shows.
  FLanguagePicks.clear();
  return true;
}

void TfrmMain::gridLangSelectCell(QObject*, int col, int row, bool& canSelect) {
  canSelect = col == colKeyboard && row >= 1;
}

void TfrmMain::gridLangGetEditText(QObject*, int, int row, std::string& value) {
  // Hands the editor the same two-part form as the combo's items, so both the shown and the saved
  // name are known to it.
  value = gridLang->Cells(colKeyboard, row) + kPartSeparator + gridLang->Cells(colName, row);
}

void TfrmMain::gridLangSetEditText(QObject*, int col, int row, const std::string& value) {
  if (col != colKeyboard) return;
  // Only a two-part text is a pick; anything else would show one tie and save another.
  const size_t p = value.find(kPartSeparator);
  if (p == std::string::npos) return;
  gridLang->SetCells(colKeyboard, row, value.substr(0, p));
  FLanguagePicks.insert(RowHKL(*gridLang, row));
  const std::string name = value.substr(p + 1, kMaxRegistryName);
  if (name != gridLang->Cells(colName, row)) {
    gridLang->SetCells(colName, row, name);
    SetChanged(true);
  }
}

void TfrmMain::gridLangEditCell(QObject*, int, int row, bool& allowEdit) {
  // Other rows leave allowEdit as the grid passed it.
  if (FixedTie(*gridLang, row)) allowEdit = false;
}

void TfrmMain::gridLangGetCellState(QObject*, int col, int row, int& cellState) {
  if (col == colKeyboard && FixedTie(*gridLang, row)) cellState = 1;
}

void TfrmMain::gridLangDrawCell(QObject*, int col, int row, const QRect& rect, QPainter& canvas) {
  const std::string text = gridLang->Cells(col, row);
  // The two columns that cannot be edited get a light background; the others are filled with the
  // brush the canvas already has.
  if (col == colLanguage || col == colLayout) canvas.setBrush(SysColor(cl3DLight));
  canvas.fillRect(rect, canvas.brush());
  DrawTextSingleLine(canvas, rect.adjusted(2, 2, -2, -2), text);
}

void TfrmMain::gridLangClick(QObject*) {
  const int row = gridLang->Row();
  // The grid can be down to its header, or its row out of range after deletions; both notes are
  // then hidden.
  const bool valid = row >= 1 && row < gridLang->RowCount();
  lblLanguageTextIME->setVisible(valid && ImmIsIME(RowHKL(*gridLang, row)));
  lblLanguageTextZentyp->setVisible(valid && IsUnknownLanguage(RowLayoutID(*gridLang, row)));
}

void TfrmMain::cbZentypKeyboardsDrawItem(QObject*, int index, const QRect& rect, bool selected,
                                         QPainter& canvas) {
  canvas.setFont(font());
  canvas.setPen(SysColor(selected ? clHighlightText : clWindowText));
  canvas.fillRect(rect, SysColor(selected ? clHighlight : clWindow));
  // The background is already painted here, so an index without an item leaves an empty box.
  if (index < 0 || index >= cbZentypKeyboards->ItemsCount()) return;
  const std::string& item = cbZentypKeyboards->Items(index);
  TextRect(canvas, rect, rect.left() + 1, rect.top() + 1,
           item.substr(0, item.find(kPartSeparator)));
}

void TfrmMain::cmdControlPanelLanguagesClick() {
  std::string line;
  // The text services test comes before the Windows version, so with them installed the input.dll
  // applet opens on any version.
  if (IsTSFInstalled()) {
    line = "rundll32.exe shell32.dll,Control_RunDLL input.dll";
  } else {
    switch (GetOsVersion()) {
      case osWin2000:
        line = "control.exe intl.cpl,@0,5";
        break;
      case osWinXP:
        line = "rundll32.exe shell32.dll,Control_RunDLL input.dll";
        break;
      default:
        line = "control.exe keyboard.cpl,@0,1";
        break;
    }
  }
  // Coming back to the window refreshes the grid; what Control Panel did shows then.
  WinExec(line, SW_SHOWNORMAL);
}

void TfrmMain::cmdUnderlyingKeyboardClick() {
  auto frm = std::make_unique<TfrmUnderlyingLayout>(this);
  // The refresh reads the underlying layout back from the registry and updates its caption.
  if (frm->ShowModal() == mrOk) RefreshLanguages();
}

}  // namespace zt
