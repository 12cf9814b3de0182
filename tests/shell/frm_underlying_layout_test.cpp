// The underlying-layout dialog: the layouts it lists, the saved one, the type-ahead with its
// caret and reset, and what OK and double clicks store.
#include "shell/forms/frm_underlying_layout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "core/registry_layout.h"
#include "forms/controls.h"
#include "forms/timer.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"
#include "tests/support_qt/form_helpers.h"

namespace zt {
namespace {

class UnderlyingLayout : public ::testing::Test {
 protected:
  static void Layout(const std::string& id, std::optional<std::string> text,
                     std::optional<std::string> file, bool product = false) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\" + id, true);
    if (text) reg.WriteString("Layout Text", *text);
    if (file) reg.WriteString("Layout File", *file);
    if (product) reg.WriteString("zentyp install", "1");
  }
  static void Save(const std::string& id) {
    TRegistry reg;
    reg.OpenKey(regnames::SRegKey_Zentyp60, true);
    reg.WriteString(regnames::SRegValue_UnderlyingLayout, id);
  }
  static std::optional<std::string> Saved() {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60) ||
        !reg.ValueExists(regnames::SRegValue_UnderlyingLayout))
      return std::nullopt;
    return reg.ReadString(regnames::SRegValue_UnderlyingLayout);
  }
  static int RowOf(TfrmUnderlyingLayout& f, const std::string& id) {
    for (int row = 0; row < f.gridKeyboards->RowCount(); ++row)
      if (f.gridKeyboards->Cells(2, row) == id) return row;
    return -1;
  }
  static std::string Current(TfrmUnderlyingLayout& f) {
    return f.gridKeyboards->Cells(0, f.gridKeyboards->Row());
  }
  static void Type(TfrmUnderlyingLayout& f, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(f.gridKeyboards, &press);
  }
  // A double click on a row, as the mouse gives it: press, release, double click.
  static void DoubleClick(TfrmUnderlyingLayout& f, int row) {
    f.gridKeyboards->scrollTo(f.gridKeyboards->model()->index(row, 0));
    const QPointF at = f.gridKeyboards->CellRect(0, row).center();
    QWidget* viewport = f.gridKeyboards->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(viewport, &event);
    }
  }
  std::unique_ptr<TfrmUnderlyingLayout> Open() {
    auto f = std::make_unique<TfrmUnderlyingLayout>(nullptr);
    f->show();
    QApplication::processEvents();
    return f;
  }

  test::ScopedPlatform machine_{test::WithDisplay()};
};

TEST_F(UnderlyingLayout, ListsTheMachinesLayoutsButTheProductsOwn) {
  Layout("000105FE", "Zentyp Sample Latin", "zentyp32.dll", true);
  Layout("00000499", std::nullopt, "KBDXX.DLL");  // no name
  Layout("00000498", "Aardvark", std::nullopt);   // no file: the empty field is skipped
  auto f = Open();
  EXPECT_EQ(f->Caption(), "Select Underlying Layout");
  EXPECT_EQ(f->size(), QSize(290, 285));
  EXPECT_EQ(RowOf(*f, "000105FE"), -1);
  EXPECT_EQ(RowOf(*f, "00000499"), -1);
  // Row 0 is the default layout, then the layouts by name.
  EXPECT_EQ(f->gridKeyboards->Cells(0, 0), "Default layout");
  EXPECT_EQ(f->gridKeyboards->Cells(3, 0), "1");
  // The missing file leaves an empty field, which the split skips: the key name moves to
  // column 1, the flag to column 2, and column 3 is empty, so the row cannot be chosen.
  EXPECT_EQ(f->gridKeyboards->Cells(0, 1), "Aardvark");
  EXPECT_EQ(f->gridKeyboards->Cells(1, 1), "00000498");
  EXPECT_EQ(f->gridKeyboards->Cells(2, 1), "0");
  EXPECT_EQ(f->gridKeyboards->Cells(3, 1), "");
  EXPECT_EQ(f->gridKeyboards->Cells(0, 2), "Arabic (101)");
  const int us = RowOf(*f, "00000409");
  ASSERT_GT(us, 0);
  EXPECT_EQ(f->gridKeyboards->Cells(0, us), "US");
  EXPECT_EQ(f->gridKeyboards->Cells(1, us), "KBDUS.DLL");
  EXPECT_EQ(f->gridKeyboards->Cells(3, us), "1");
  for (int col = 1; col < 4; ++col)
    EXPECT_EQ(f->gridKeyboards->ColWidths(col), -1);
  EXPECT_EQ(f->gridKeyboards->ColWidths(0), f->gridKeyboards->ClientWidth());

  // Nothing saved: the default layout is selected and OK deletes nothing that is not there.
  EXPECT_EQ(f->gridKeyboards->Row(), 0);
  EXPECT_TRUE(f->cmdOK->isEnabled());
  EXPECT_FALSE(f->lblKeyboardNotInstalled->isVisible());
  f->cmdOK->click();
  EXPECT_EQ(f->result(), mrOk);
  EXPECT_EQ(Saved(), std::nullopt);
}

TEST_F(UnderlyingLayout, TheSavedLayoutIsSelectedAndGreyWhenItsFileIsMissing) {
  ASSERT_TRUE(DeleteFile(GetSystemDirectory() + "\\KBDHE.DLL"));
  Save("00000408");
  auto f = Open();
  EXPECT_EQ(f->gridKeyboards->Row(), RowOf(*f, "00000408"));
  EXPECT_EQ(Current(*f), "Greek");
  EXPECT_FALSE(f->cmdOK->isEnabled());
  EXPECT_TRUE(f->lblKeyboardNotInstalled->isVisible());

  // The grey row is drawn grey, also when selected: none of its text comes near the colour of
  // selected text, which an available row's does.
  auto selectedTextPixels = [&f] {
    f->gridKeyboards->Update();
    QImage shot = f->gridKeyboards->viewport()->grab().toImage();
    const QRect cell = f->gridKeyboards->CellRect(0, f->gridKeyboards->Row());
    const QColor text = QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
    int n = 0;
    for (int x = cell.left(); x <= cell.right(); ++x)
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        n += std::abs(shot.pixelColor(x, y).lightness() - text.lightness()) < 12;
    return n;
  };
  EXPECT_EQ(selectedTextPixels(), 0);
  f->gridKeyboards->SetRow(RowOf(*f, "00000409"));
  EXPECT_GT(selectedTextPixels(), 0);
  f->gridKeyboards->SetRow(RowOf(*f, "00000408"));

  // A double click on it does nothing; on an available row it stores the row and closes.
  DoubleClick(*f, RowOf(*f, "00000408"));
  EXPECT_EQ(Saved(), "00000408");
  EXPECT_EQ(f->result(), 0);
  EXPECT_TRUE(f->isVisible());
  DoubleClick(*f, RowOf(*f, "00000407"));
  EXPECT_EQ(Current(*f), "German");
  EXPECT_EQ(Saved(), "00000407");
  EXPECT_EQ(f->result(), mrOk);
}

TEST_F(UnderlyingLayout, OkOnTheDefaultLayoutDeletesTheSavedOne) {
  Save("00000409");
  auto f = Open();
  EXPECT_EQ(Current(*f), "US");
  f->gridKeyboards->SetRow(0);
  EXPECT_TRUE(f->cmdOK->isEnabled());
  f->cmdOKClick();
  EXPECT_EQ(Saved(), std::nullopt);
  EXPECT_EQ(f->result(), mrOk);
}

// Other programs and older versions may have written these values as anything: each of
// another type reads as missing, so the dialog opens and OK stores the choice.
TEST_F(UnderlyingLayout, ValuesOfAnotherTypeReadAsMissing) {
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  const std::string layouts = std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\";
  ASSERT_TRUE(machine.OpenKey(layouts + "00000408", false));
  machine.WriteInteger("Layout Text", 1);
  ASSERT_TRUE(machine.OpenKey(layouts + "00000407", false));
  machine.WriteBinaryData("Layout File", {1, 2});
  TRegistry user;
  ASSERT_TRUE(user.OpenKey(regnames::SRegKey_Zentyp60, true));
  user.WriteInteger(regnames::SRegValue_UnderlyingLayout, 0x0409);

  auto f = Open();
  EXPECT_EQ(f->gridKeyboards->Row(), 0);  // nothing saved: the default layout
  EXPECT_EQ(RowOf(*f, "00000408"), -1);   // no name: not listed
  // No file: listed with the empty field skipped, so it cannot be chosen.
  int german = -1;
  for (int row = 1; row < f->gridKeyboards->RowCount(); ++row)
    if (f->gridKeyboards->Cells(0, row) == "German") german = row;
  ASSERT_GT(german, 0);
  EXPECT_EQ(f->gridKeyboards->Cells(1, german), "00000407");
  EXPECT_EQ(f->gridKeyboards->Cells(3, german), "");

  f->gridKeyboards->SetRow(RowOf(*f, "00000409"));
  EXPECT_TRUE(f->cmdOK->isEnabled());
  f->cmdOKClick();
  EXPECT_EQ(Saved(), "00000409");
  EXPECT_EQ(f->result(), mrOk);
}

TEST_F(UnderlyingLayout, TypeAheadFindsByPrefixAndResetsAfterHalfASecond) {
  TManualTimerClock clock;
  auto f = Open();
  EXPECT_EQ(f->tmrResetLookup->Interval(), 500);
  EXPECT_FALSE(f->tmrResetLookup->Enabled());
  struct Step {
    int key;
    const char* text;
    const char* lookup;
    const char* row;
  };
  const Step steps[] = {
      // The rows sort by their whole text, so "German (IBM)|..." comes before "German|...".
      {Qt::Key_G, "g", "G", "German (IBM)"},
      {Qt::Key_E, "e", "GE", "German (IBM)"},
      {Qt::Key_Q, "q", "GE", "German (IBM)"},  // no name starts "GEQ": nothing changes
      {Qt::Key_R, "r", "GER", "German (IBM)"},
      {Qt::Key_Backspace, "\b", "GE", "German (IBM)"},
      {Qt::Key_Backspace, "\b", "G", "German (IBM)"},
      {Qt::Key_R, "R", "GR", "Greek (220)"},
      {Qt::Key_Backspace, "\b", "G", "German (IBM)"},
      {Qt::Key_Backspace, "\b", "", "Arabic (101)"},  // the empty prefix: row 1
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    Type(*f, s.key, QString::fromUtf8(s.text));
    EXPECT_EQ(f->FLookup, s.lookup);
    EXPECT_EQ(Current(*f), s.row);
    EXPECT_TRUE(f->tmrResetLookup->Enabled());
  }

  // The caret stands after the typed prefix of the selected row.
  Type(*f, Qt::Key_G, "g");
  Type(*f, Qt::Key_E, "e");
  f->gridKeyboards->Update();
  auto caretAt = [&f]() {
    QImage shot = f->gridKeyboards->viewport()->grab().toImage();
    const QRect cell = f->gridKeyboards->CellRect(0, f->gridKeyboards->Row());
    const int x = 2 + QFontMetrics(f->gridKeyboards->font()).horizontalAdvance("Ge");
    const int y = cell.top() + cell.height() / 2;
    return shot.pixelColor(x, y) == Qt::black || shot.pixelColor(x - 1, y) == Qt::black;
  };
  EXPECT_TRUE(caretAt());

  // Half a second after the last key the prefix and the caret are gone, not before.
  clock.Advance(499);
  EXPECT_EQ(f->FLookup, "GE");
  clock.Advance(1);
  EXPECT_EQ(f->FLookup, "");
  EXPECT_FALSE(f->tmrResetLookup->Enabled());
  EXPECT_FALSE(caretAt());
  Type(*f, Qt::Key_U, "u");
  EXPECT_EQ(f->FLookup, "U");
  EXPECT_EQ(Current(*f), "Ukrainian");
}

TEST_F(UnderlyingLayout, TheCurrentRowStaysInViewAsTheKeysMoveIt) {
  auto f = Open();
  const QRect view = f->gridKeyboards->viewport()->rect();
  auto press = [&f](int key, int times) {
    for (int i = 0; i < times; ++i)
      Type(*f, key, QString());
    QApplication::processEvents();
  };
  const struct {
    int key;
    int times;
  } moves[] = {{Qt::Key_Down, 15}, {Qt::Key_PageDown, 2}, {Qt::Key_Up, 3},
               {Qt::Key_End, 1},   {Qt::Key_Home, 1},     {Qt::Key_PageDown, 1}};
  int before = f->gridKeyboards->Row();
  for (const auto& m : moves) {
    SCOPED_TRACE(m.key);
    press(m.key, m.times);
    EXPECT_NE(f->gridKeyboards->Row(), before);
    before = f->gridKeyboards->Row();
    const QRect cell = f->gridKeyboards->CellRect(0, before);
    EXPECT_TRUE(view.contains(cell)) << "row " << before << " at " << cell.y();
  }
}

}  // namespace
}  // namespace zt
