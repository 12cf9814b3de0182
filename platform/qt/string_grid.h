#pragma once

#include <QComboBox>
#include <QPointer>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace zt {

class TComboCellEditor;
class GridModel;

// How a cell is drawn: in the selection, the current cell of a focused grid, in the fixed row.
enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

// A grid of text cells with an object (a number) per cell, addressed by column and row as the
// VCL's string grid is. Row 0 is a fixed header row when FixedRows is 1; it stays in place when
// the rows scroll. A column width of -1 hides the column; widths and the row height leave out
// the one-pixel grid line, which the grid adds. The current cell moves by mouse, arrow keys or
// code, each time asking OnSelectCell and then raising OnClick. Typed characters go to
// OnKeyPress and nowhere else (the view's own keyboard search is off). Cells are drawn by
// OnDrawCell, after the grid's own drawing unless DefaultDrawing is off; the canvas comes with
// the cell's brush and text colour set up.
class TStringGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TStringGrid(QWidget* parent, const char* name = "");
  ~TStringGrid() override;

  int ColCount() const;
  void SetColCount(int count);
  int RowCount() const;
  void SetRowCount(int count);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int count);  // 0 or 1

  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& text);
  intptr_t Objects(int col, int row) const;
  void SetObjects(int col, int row, intptr_t object);
  // Removes a row: the rows below move up one, cells and objects of every column.
  void DeleteRow(int row);

  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int DefaultRowHeight() const { return rowHeight_; }
  void SetDefaultRowHeight(int height);
  // The width inside the border and a vertical scroll bar that the rows need.
  int ClientWidth() const;

  // The current cell; -1 while the grid has no row to be current.
  int Col() const { return col_; }
  int Row() const { return row_; }
  void SetCol(int col);
  void SetRow(int row);
  // The rectangle of a cell in the view's window (empty when it is hidden or off the view).
  QRect CellRect(int col, int row) const;
  // Paints what is waiting to be painted now.
  void Update();

  // Options
  void SetRowSelect(bool on);
  void SetDefaultDrawing(bool on) { defaultDrawing_ = on; }
  void SetGridLines(bool on) { setShowGrid(on); }

  std::function<void(QObject* sender)> OnClick;
  std::function<void(QObject* sender)> OnDblClick;
  std::function<void(QObject* sender, char32_t& key)> OnKeyPress;
  std::function<void(QObject* sender, int col, int row, bool& canSelect)> OnSelectCell;
  std::function<void(QObject* sender, int col, int row, const QRect& rect, TGridDrawState state,
                     QPainter& canvas)>
      OnDrawCell;

  // For the delegate: draws one cell as described above.
  void PaintCell(QPainter& painter, const QRect& rect, int col, int row);

 protected:
  // A cell the current cell may move to; asks OnSelectCell.
  bool CanSelect(int col, int row);
  // Rows are about to move: an open cell editor closes without a pick, as its row may go.
  virtual void CloseEditor() {}
  int ModelRow(int row) const { return row - fixedRows_; }
  GridModel& Model() const { return *model_; }

  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyboardSearch(const QString&) override {}

 private:
  void ApplyRowHeight();
  void ApplyColWidth(int col);
  // Puts Qt's current index where the current cell is, without raising anything.
  void SyncCurrent();
  void MoveCurrent(int col, int row);

  GridModel* model_;
  int fixedRows_ = 0;
  int rowHeight_ = 24;
  std::vector<int> colWidths_;
  int col_ = -1;
  int row_ = -1;
  bool rowSelect_ = false;
  bool defaultDrawing_ = true;
  bool syncing_ = false;
};

// The string grid with column captions (shown in the fixed row) and a drop-down cell editor
// per column. The editor opens on F2, or on a click into the current cell, unless
// OnEditCell forbids it or OnGetCellState gives a state other than 0. It is given the cell's
// edit text from OnGetEditText and selects the item whose text is that text; the item the
// user picks goes back through OnSetEditText (or into the cell when there is no handler).
// Escape closes it without a pick.
class TXStringGrid : public TStringGrid {
  Q_OBJECT

 public:
  explicit TXStringGrid(QWidget* parent, const char* name = "");

  void SetColumnCaption(int col, const std::string& caption);
  std::string ColumnCaption(int col) const;
  void SetColumnEditor(int col, TComboCellEditor* editor);
  TComboCellEditor* ColumnEditor(int col) const;
  // Whether the user may open the editors at all (the grid's editing option).
  void SetEditing(bool on) { editing_ = on; }

  // Opens the editor on the current cell, as F2 does; false when it may not open there.
  bool ShowEditor();
  // The open editor, or null.
  QComboBox* InplaceEditor() const { return inplace_; }

  std::function<void(QObject* sender, int col, int row, std::string& value)> OnGetEditText;
  std::function<void(QObject* sender, int col, int row, const std::string& value)> OnSetEditText;
  std::function<void(QObject* sender, int col, int row, bool& allowEdit)> OnEditCell;
  std::function<void(QObject* sender, int col, int row, int& cellState)> OnGetCellState;

  // For the delegate.
  QWidget* CreateInplaceEditor(QWidget* parent, int col, int row);
  void InplaceEditorClosed(QComboBox* editor);

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void CloseEditor() override;

 private:
  void Pick(int col, int row, const std::string& text);

  std::vector<std::string> captions_;
  std::vector<TComboCellEditor*> editors_;
  bool editing_ = false;
  QPointer<QComboBox> inplace_;
};

// The items of a drop-down cell editor: texts with an object each, drawn by OnDrawItem when the
// style is owner-drawn (in the list and in the closed box alike), else as plain text.
class TComboCellEditor : public QObject {
  Q_OBJECT

 public:
  explicit TComboCellEditor(QObject* owner, const char* name = "");

  void ItemsClear() { items_.clear(); }
  int ItemsAdd(const std::string& text, intptr_t object = 0);
  int ItemsCount() const { return static_cast<int>(items_.size()); }
  const std::string& Items(int index) const { return items_.at(static_cast<size_t>(index)).first; }
  intptr_t ItemObjects(int index) const { return items_.at(static_cast<size_t>(index)).second; }
  // The first item whose text is `text` exactly; -1 when none.
  int IndexOf(const std::string& text) const;

  void SetOwnerDraw(bool on) { ownerDraw_ = on; }
  bool OwnerDraw() const { return ownerDraw_; }
  void SetDropDownCount(int count) { dropDownCount_ = count; }
  int DropDownCount() const { return dropDownCount_; }

  // index -1 draws the empty box (no item selected).
  std::function<void(QObject* sender, int index, const QRect& rect, bool selected,
                     QPainter& canvas)>
      OnDrawItem;

  // The box the grid opens for a cell: the items, `text`'s item selected.
  QComboBox* CreateControl(QWidget* parent, const std::string& text);
  // Draws an item with the colours of its state, through OnDrawItem when owner-drawn.
  void PaintItem(QPainter& painter, const QRect& rect, int index, bool selected);

 private:
  std::vector<std::pair<std::string, intptr_t>> items_;
  bool ownerDraw_ = false;
  int dropDownCount_ = 8;
};

}  // namespace zt
