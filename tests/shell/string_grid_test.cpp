// The string grids as the windows rely on them: cells and objects, the current cell and its
// events, typed keys, widths, the fixed row, and the drop-down editor's two-part text.
#include "platform/qt/string_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "tests/support_qt/form_helpers.h"

namespace zt {
namespace {

// Sends just the press, directly to the widget. sendEvent is synchronous, so the handlers have run
// when this returns.
void Key(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
}

// CellRect is in viewport coordinates, so the events go to the viewport and not to the grid. On
// release the left button is no longer among the held buttons, hence NoButton.
void ClickCell(TStringGrid& grid, int col, int row) {
  const QPointF at = grid.CellRect(col, row).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &event);
  }
}

// Joins text and object number, so a row that moved only one of the two shows up: "c1/21" is text
// "c1" with object 21.
std::vector<std::string> Column(const TStringGrid& grid, int col) {
  std::vector<std::string> cells;
  for (int row = 0; row < grid.RowCount(); ++row)
    cells.push_back(grid.Cells(col, row) + "/" + std::to_string(grid.Objects(col, row)));
  return cells;
}

TEST(StringGrid, DeletingARowMovesTheCellsAndObjectsBelowIt) {
  TStringGrid grid(nullptr);
  grid.SetColCount(2);
  grid.SetFixedRows(1);
  grid.SetRowCount(4);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 2; ++col) {
      // Text and object both name the row they started in: row 2, column 1 gets "c1" and 21. After
      // the deletion they tell where each row came from.
      grid.SetCells(col, row, std::string(1, static_cast<char>('a' + row)) + std::to_string(col));
      grid.SetObjects(col, row, row * 10 + col);
    }
  grid.SetRow(3);
  grid.DeleteRow(1);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"a0/0", "c0/20", "d0/30"}));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"a1/1", "c1/21", "d1/31"}));
  EXPECT_EQ(grid.Row(), 2);  // the current row moved up with its cells
  grid.DeleteRow(0);         // the fixed row stays
  EXPECT_EQ(grid.RowCount(), 3);
  // Only the fixed row is left, so there is no row that could be current.
  grid.SetRowCount(1);
  EXPECT_EQ(grid.Row(), -1);
  EXPECT_EQ(grid.Cells(0, 5), "");
}

TEST(StringGrid, TheCurrentCellAsksSelectCellAndReportsEachMove) {
  TStringGrid grid(nullptr);
  grid.SetColCount(3);
  grid.SetRowCount(5);
  grid.resize(300, 200);
  grid.show();
  std::vector<std::pair<int, int>> clicks;
  // Reads the position back from the grid, so the grid must have moved before it calls OnClick.
  grid.OnClick = [&](QObject*) { clicks.emplace_back(grid.Col(), grid.Row()); };
  grid.OnSelectCell = [](QObject*, int col, int row, bool& canSelect) {
    canSelect = col != 0 && row != 3;
  };
  // The current row is 0 at this point, so this move is reported as {1, 0}.
  grid.SetCol(1);
  grid.SetRow(2);
  grid.SetRow(2);  // no move, no click
  grid.SetRow(3);  // refused
  EXPECT_EQ(grid.Row(), 2);
  Key(&grid, Qt::Key_Down);  // to row 3: refused
  EXPECT_EQ(grid.Row(), 2);
  Key(&grid, Qt::Key_Up);
  Key(&grid, Qt::Key_Left);  // to column 0: refused
  ClickCell(grid, 2, 4);
  ClickCell(grid, 0, 1);  // refused
  // Four moves were allowed: SetCol(1), SetRow(2), Key_Up from row 2 to 1, and the click on column
  // 2, row 4. Refused moves leave no entry.
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 0}, {1, 2}, {1, 1}, {2, 4}}));
}

TEST(StringGrid, TypedKeysGoToOnKeyPressOnly) {
  TStringGrid grid(nullptr);
  grid.SetColCount(1);
  grid.SetRowCount(3);
  grid.SetRowSelect(true);
  grid.SetCells(0, 2, "Zulu");
  std::u32string typed;
  grid.OnKeyPress = [&](QObject*, char32_t& key) { typed += key; };
  // The handler gets the event's text and not its key code, so Key_Z with "z" arrives in lower
  // case.
  Key(&grid, Qt::Key_Z, "z");
  Key(&grid, Qt::Key_Space, " ");
  Key(&grid, Qt::Key_Backspace, "\b");
  Key(&grid, 0x00E4, QString::fromUtf8("ä"));
  EXPECT_EQ(typed, U"z \bä");
  EXPECT_EQ(grid.Row(), 0);  // the view's own search did not move to "Zulu"
  Key(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.Row(), 1);
  // The arrow key moved the row but was not passed on as a typed key, so the count is still four.
  EXPECT_EQ(typed.size(), 4u);
}

TEST(StringGrid, WidthsLeaveOutTheGridLineAndMinusOneHides) {
  TStringGrid grid(nullptr);
  grid.SetColCount(3);
  grid.SetRowCount(2);
  grid.SetDefaultRowHeight(20);
  // Qt counts the grid line as part of a column: a width of 100 becomes 101 in the view, while
  // CellRect gives 100 again. Row heights work the same way, 20 becoming 21.
  grid.SetColWidths(0, 100);
  grid.SetColWidths(1, -1);
  EXPECT_EQ(grid.ColWidths(1), -1);
  EXPECT_EQ(grid.columnWidth(0), 101);
  EXPECT_TRUE(grid.isColumnHidden(1));
  EXPECT_EQ(grid.rowHeight(0), 21);
  EXPECT_EQ(grid.CellRect(1, 0), QRect());
  EXPECT_EQ(grid.CellRect(0, 0).size(), QSize(100, 20));
  // A real width after -1 brings the column back without a separate call.
  grid.SetColWidths(1, 30);
  EXPECT_FALSE(grid.isColumnHidden(1));
}

TEST(StringGrid, TheFixedRowShowsTheColumnCaptions) {
  TXStringGrid grid(nullptr);
  grid.SetColCount(2);
  EXPECT_FALSE(grid.horizontalHeader()->isVisibleTo(&grid));
  // The fixed row is shown as the view's header and is not a row of the model. Three grid rows
  // therefore give two model rows, and grid row 1 is model row 0.
  grid.SetFixedRows(1);
  grid.SetRowCount(3);
  grid.SetColumnCaption(0, "Language");
  EXPECT_TRUE(grid.horizontalHeader()->isVisibleTo(&grid));
  EXPECT_EQ(grid.model()->rowCount(), 2);
  EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Language");
  EXPECT_EQ(grid.Row(), 1);  // the first row below it is current
}

// A grid of three rows with a drop-down editor on column 1. An item is a caption, \x01 and a
// value, and OnGetEditText joins column 1 and column 0 in the same form, so a row with "Beta" and
// "beta" finds item 2.
class ComboEditor : public ::testing::Test {
 protected:
  ComboEditor() : grid_(nullptr), editor_(&grid_) {
    grid_.SetColCount(2);
    grid_.SetRowCount(3);
    grid_.SetEditing(true);
    grid_.SetColumnEditor(1, &editor_);
    editor_.ItemsAdd("(none)\x01");
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the "a" of "alpha" is one.
    editor_.ItemsAdd(
        "Alpha\x01"
        "alpha");
    editor_.ItemsAdd(
        "Beta\x01"
        "beta");
    grid_.OnGetEditText = [this](QObject*, int, int row, std::string& value) {
      value = grid_.Cells(1, row) + "\x01" + grid_.Cells(0, row);
    };
    grid_.resize(300, 200);
    grid_.show();
    grid_.SetCol(1);
  }
  // Sets only the row, as the constructor has already chosen column 1. A refused editor comes back
  // as null.
  QComboBox* Open(int row) {
    grid_.SetRow(row);
    return grid_.ShowEditor() ? grid_.InplaceEditor() : nullptr;
  }
  TXStringGrid grid_;
  TComboCellEditor editor_;
};

TEST_F(ComboEditor, TheEditTextSelectsItsItemAndAPickGoesBackWhole) {
  std::vector<std::string> set;
  grid_.OnSetEditText = [&](QObject*, int col, int row, const std::string& value) {
    set.push_back(std::to_string(col) + "," + std::to_string(row) + ":" + value);
  };
  grid_.SetCells(0, 1, "beta");
  grid_.SetCells(1, 1, "Beta");
  QComboBox* combo = Open(1);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentIndex(), 2);
  combo->setCurrentIndex(1);
  // Changing the index in code does not emit activated, which Qt keeps for a choice by the user,
  // so the test emits it.
  emit combo->activated(1);
  QApplication::processEvents();
  EXPECT_EQ(set, (std::vector<std::string>{"1,1:Alpha\x01"
                                           "alpha"}));
  EXPECT_EQ(grid_.InplaceEditor(), nullptr);

  // A text no item has selects none; Escape closes without a pick.
  grid_.SetCells(1, 2, "Gamma");
  combo = Open(2);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentIndex(), -1);
  Key(combo, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(grid_.InplaceEditor(), nullptr);
  EXPECT_EQ(set.size(), 1u);

  // Rows that move close the editor: its pick would land on another row.
  combo = Open(2);
  ASSERT_NE(combo, nullptr);
  grid_.DeleteRow(1);
  EXPECT_EQ(grid_.InplaceEditor(), nullptr);
  emit combo->activated(1);
  // The closed editor's late signal must not be stored, so the earlier pick remains the only
  // entry.
  EXPECT_EQ(set.size(), 1u);
}

TEST_F(ComboEditor, ItsListDropsDownBelowTheCellEightRowsHigh) {
  for (int i = 0; i < 20; ++i)
    editor_.ItemsAdd("Keyboard " + std::to_string(i) + "\x01");
  grid_.SetCells(1, 0, "Keyboard 15");
  QComboBox* combo = Open(0);
  ASSERT_NE(combo, nullptr);
  QApplication::processEvents();
  const test::DroppedList dropped = test::DropDown(combo);
  EXPECT_GE(dropped.list.top(), dropped.box.bottom());
  EXPECT_EQ(dropped.rows, 8);
  EXPECT_TRUE(dropped.currentShown);
}

// No OnSetEditText is set here, so the whole item, separator and value included, goes into the
// cell.
TEST_F(ComboEditor, WithoutAHandlerThePickIsTheCellsText) {
  QComboBox* combo = Open(0);
  ASSERT_NE(combo, nullptr);
  emit combo->activated(2);
  EXPECT_EQ(grid_.Cells(1, 0),
            "Beta\x01"
            "beta");
}

TEST_F(ComboEditor, EditCellAndTheCellStateCanRefuseTheEditor) {
  grid_.OnEditCell = [](QObject*, int, int row, bool& allowEdit) { allowEdit = row != 1; };
  grid_.OnGetCellState = [](QObject*, int, int row, int& state) {
    // Row 2 passes OnEditCell, since 2 is not 1, so its refusal comes from the cell state alone.
    // Row 0 passes both.
    if (row == 2) state = 1;
  };
  EXPECT_EQ(Open(1), nullptr);
  EXPECT_EQ(Open(2), nullptr);
  EXPECT_NE(Open(0), nullptr);
  grid_.SetEditing(false);
  EXPECT_EQ(Open(1), nullptr);
}

}  // namespace
}  // namespace zt
