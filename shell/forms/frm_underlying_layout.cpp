#include "shell/forms/frm_underlying_layout.h"

#include <optional>

#include <QPainter>
#include <QPushButton>

#include "core/registry_layout.h"
#include "core/str_token.h"
#include "forms/controls.h"
#include "forms/screen.h"
#include "forms/timer.h"
#include "platform/classes.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/qt/canvas.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "platform/utf.h"

namespace zt {
namespace {

const char* const kDefaultLayout = "Default layout";

// The UTF-8 text of one typed character.
std::string CharText(char32_t key) {
  std::string text;
  AppendUtf8(text, key);
  return text;
}

// Drops the last character (not byte) of a UTF-8 text.
void DropLastChar(std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so the loop steps back over them to the lead
  // byte. For the two bytes C3 A9, i goes from 2 to 1, and erasing from 0 removes both. An empty
  // text stays empty.
  size_t i = text.size();
  while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80)
    --i;
  text.erase(i > 0 ? i - 1 : 0);
}

}  // namespace

TfrmUnderlyingLayout::TfrmUnderlyingLayout(QWidget* owner) : TForm(owner) {
  setObjectName("frmUnderlyingLayout");
  SetBorderStyle(bsDialog);
  SetClientSize(290, 285);
  SetPosition(poScreenCenter);
  SetCaption("Select Underlying Layout");

  Label1 = NewLabel("Label1", 8, 8, "Select an underlying system layout:");

  gridKeyboards = new TStringGrid(this, "gridKeyboards");
  gridKeyboards->setGeometry(8, 28, 189, 205);
  gridKeyboards->SetColCount(4);
  gridKeyboards->SetFixedRows(0);
  gridKeyboards->SetRowSelect(true);
  gridKeyboards->SetGridLines(true);
  gridKeyboards->SetDefaultDrawing(false);
  gridKeyboards->OnKeyPress = [this](QObject* s, char32_t& key) { gridKeyboardsKeyPress(s, key); };
  gridKeyboards->OnClick = [this](QObject* s) { gridKeyboardsClick(s); };
  gridKeyboards->OnDblClick = [this](QObject* s) { gridKeyboardsDblClick(s); };
  gridKeyboards->OnDrawCell = [this](QObject* s, int col, int row, const QRect& rect,
                                     TGridDrawState state, QPainter& canvas) {
    gridKeyboardsDrawCell(s, col, row, rect, state, canvas);
  };

  cmdOK = NewButton("cmdOK", "OK", 208, 8, 75, 25);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
  cmdCancel = NewButton("cmdCancel", "Cancel", 208, 40, 75, 25, mrCancel);
  SetDefaultButton(cmdOK);

  lblKeyboardNotInstalled = NewLabel(
      "lblKeyboardNotInstalled", 8, 240,
      "The selected layout must be installed from your Windows install media through Control "
      "Panel before it can be used as an underlying layout.");
  lblKeyboardNotInstalled->SetAutoSize(false);
  lblKeyboardNotInstalled->setWordWrap(true);
  lblKeyboardNotInstalled->setGeometry(8, 240, 270, 39);
  lblKeyboardNotInstalled->hide();

  tmrResetLookup = new TTimer(this, 500, false);
  tmrResetLookup->setObjectName("tmrResetLookup");
  tmrResetLookup->OnTimer = [this] { tmrResetLookupTimer(tmrResetLookup); };

  SetActiveControl(gridKeyboards);
  FormCreate();
}

void TfrmUnderlyingLayout::FormCreate() {
  const std::string systemFolder = GetSystemDirectory() + "\\";

  // Other programs and older versions may have written any of these values as anything: a
  // value of another type reads as missing.
  std::string saved;
  {
    TRegistry reg;
    if (reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60))
      saved = ReadTextValue(reg, regnames::SRegValue_UnderlyingLayout).value_or("");
  }

  TStringList list;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  const bool haveLayouts = reg.OpenKeyReadOnly(regnames::SRegKey_KeyboardLayouts);
  if (haveLayouts) {
    reg.GetKeyNames(list);
    for (int i = list.Count() - 1; i >= 0; --i) {
      if (!reg.OpenKeyReadOnly(std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\" +
                               list[i]))
        continue;  // stays as its bare name
      const std::optional<std::string> text = ReadTextValue(reg, regnames::SRegValue_LayoutText);
      if (reg.ValueExists(regnames::SRegValue_ZentypInstall) || !text) {
        list.Delete(i);
        continue;
      }
      const std::string file = ReadTextValue(reg, regnames::SRegValue_LayoutFile).value_or("");
      list[i] =
          *text + "|" + file + "|" + list[i] + "|" + (FileExists(systemFolder + file) ? "1" : "0");
    }
    list.Sort();
  }

  // Without the layouts key the list holds only the default layout.
  int select = 0;
  gridKeyboards->SetRowCount(list.Count() + 1);
  gridKeyboards->SetCells(0, 0, kDefaultLayout);
  gridKeyboards->SetCells(3, 0, "1");
  for (int i = 0; i < list.Count(); ++i) {
    std::string s = list[i];
    for (int col = 0; col < 4; ++col)
      gridKeyboards->SetCells(col, i + 1, StrToken(s, "|"));
    if (!saved.empty() && gridKeyboards->Cells(2, i + 1) == saved) select = i + 1;
  }

  const int ppi = ScreenPixelsPerInch();
  gridKeyboards->SetDefaultRowHeight(16 * ppi / 96);
  gridKeyboards->SetColWidths(3, -1);
  gridKeyboards->SetColWidths(1, -1);
  gridKeyboards->SetColWidths(2, -1);
  gridKeyboards->SetColWidths(0, gridKeyboards->ClientWidth());
  gridKeyboards->SetRow(select);
}

void TfrmUnderlyingLayout::gridKeyboardsKeyPress(QObject*, char32_t& key) {
  // Stopped here and started again at the end, so the waiting time counts from the latest key.
  tmrResetLookup->SetEnabled(false);
  const bool backspace = key == U'\b';
  std::string prefix;
  if (backspace) {
    DropLastChar(FLookup);
    prefix = FLookup;
  } else {
    // The longer prefix is kept only if a row matches. With FLookup "U", typing "s" looks for
    // "US"; if nothing starts with that, FLookup stays "U" and the selection does not move.
    prefix = FLookup + UpperCase(CharText(key));
  }
  int match = -1;
  // Starts at 1, so typing never selects the default layout. The first match in sorted order wins.
  for (int row = 1; row < gridKeyboards->RowCount() && match < 0; ++row)
    if (UpperCase(gridKeyboards->Cells(0, row).substr(0, prefix.size())) == prefix) match = row;
  if (match >= 0) {
    if (!backspace) FLookup = prefix;
    gridKeyboards->SetRow(match);
    InvalidateCell(0, gridKeyboards->Row());
    gridKeyboards->Update();
  }
  tmrResetLookup->SetEnabled(true);
}

void TfrmUnderlyingLayout::tmrResetLookupTimer(QObject*) {
  FLookup.clear();
  tmrResetLookup->SetEnabled(false);
  // Repaints the selected cell so that the type-ahead mark drawn for the old prefix disappears.
  InvalidateCell(0, gridKeyboards->Row());
  gridKeyboards->Update();
}

void TfrmUnderlyingLayout::gridKeyboardsClick(QObject*) {
  cmdOK->setEnabled(gridKeyboards->Cells(3, gridKeyboards->Row()) == "1");
  lblKeyboardNotInstalled->setVisible(!cmdOK->isEnabled());
}

void TfrmUnderlyingLayout::gridKeyboardsDrawCell(QObject*, int col, int row, const QRect& rect,
                                                 TGridDrawState state, QPainter& canvas) {
  canvas.setFont(gridKeyboards->font());
  QColor brush = SysColor(clWindow), text = SysColor(clWindowText);
  if (state & gdFixed) {
    brush = SysColor(clBtnFace);
    text = SysColor(clBtnText);
  } else if (state & gdSelected) {
    brush = SysColor(clHighlight);
    text = SysColor(clHighlightText);
  }
  // Comes after the state colours so that a layout with a missing file stays grey even when
  // selected.
  if (gridKeyboards->Cells(3, row) == "0") text = SysColor(clGrayText);
  canvas.fillRect(rect, brush);
  canvas.setPen(text);
  const std::string cell = gridKeyboards->Cells(col, row);
  TextRect(canvas, rect, rect.left() + 2, rect.top() + 2, cell);

  // Draws a vertical line behind the part of the selected text that has been typed so far.
  if (!FLookup.empty() && (state & gdSelected) && col == 0) {
    const int x = rect.left() + 2 + TextWidth(canvas, cell.substr(0, FLookup.size()));
    canvas.setPen(QPen(Qt::black, 2));
    canvas.drawLine(x, rect.top(), x, rect.bottom());
  }
}

void TfrmUnderlyingLayout::gridKeyboardsDblClick(QObject*) {
  // Follows the button's state, so a double click cannot accept a layout whose OK is disabled.
  if (cmdOK->isEnabled()) cmdOKClick();
}

void TfrmUnderlyingLayout::cmdOKClick() {
  TRegistry reg;
  if (reg.OpenKey(regnames::SRegKey_Zentyp60, true)) {
    // The default layout is stored as the absence of the value, which FormCreate reads back as row
    // 0.
    if (gridKeyboards->Row() >= 1)
      reg.WriteString(regnames::SRegValue_UnderlyingLayout,
                      gridKeyboards->Cells(2, gridKeyboards->Row()));
    else if (reg.ValueExists(regnames::SRegValue_UnderlyingLayout))
      reg.DeleteValue(regnames::SRegValue_UnderlyingLayout);
  }
  SetModalResult(mrOk);
}

void TfrmUnderlyingLayout::InvalidateCell(int col, int row) {
  gridKeyboards->viewport()->update(gridKeyboards->CellRect(col, row));
}

}  // namespace zt
