/*
 * Builds a Windows-style string grid on QTableView, with drop-down cell editors. Grid rows count
 * the fixed row, which the view shows as its header, so row numbers are shifted by the fixed rows
 * wherever the two meet. row_ and col_ hold the current cell: the program's moves go from there to
 * the selection model through SyncCurrent, the user's come back through currentChanged, and
 * syncing_ keeps the first kind from being taken for the second. An edit passes the checks in
 * TXStringGrid::edit, then the delegate has the combo box made, and a pick is stored before the
 * box closes.
 */
#include "platform/qt/string_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "platform/qt/canvas.h"
#include "platform/qt/drop_down_list.h"

namespace zt {

// The cells behind the view: grid rows, the fixed row included, each with a text and an object
// per column. The view's rows are the grid rows below the fixed row.
class GridModel : public QAbstractTableModel {
 public:
  explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    // The table is flat, so a valid parent has no children. The maximum covers a grid with fewer
    // rows than its fixed count.
    return parent.isValid() ? 0 : std::max(0, Rows() - fixed);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : cols;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    return QString::fromStdString(Cell(index.column(), index.row() + fixed).text);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromStdString(headerText ? headerText(section) : "");
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every cell is marked editable because Qt opens no editor otherwise; whether one really opens
    // is decided in TXStringGrid::edit and by the delegate.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  }

  struct CellData {
    std::string text;
    intptr_t object = 0;
  };
  int Rows() const { return static_cast<int>(rows.size()); }
  // Reading outside the grid gives one shared empty cell, so Cells returns "" and Objects returns
  // 0 there.
  const CellData& Cell(int col, int row) const {
    static const CellData empty;
    if (row < 0 || row >= Rows() || col < 0 || col >= cols) return empty;
    return rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
  }
  // Null outside the grid. The pointer lasts only until the rows or columns are next resized.
  CellData* MutableCell(int col, int row) {
    if (row < 0 || row >= Rows() || col < 0 || col >= cols) return nullptr;
    return &rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
  }

  // Cells inside both the old and the new size keep their contents. A model reset drops the view's
  // current index and selection, so the callers follow it with SyncCurrent.
  void Reset(int newCols, int newRows, int newFixed) {
    beginResetModel();
    cols = newCols;
    fixed = newFixed;
    rows.resize(static_cast<size_t>(newRows));
    for (auto& row : rows)
      row.resize(static_cast<size_t>(cols));
    endResetModel();
  }
  void SetRows(int count) {
    if (count < Rows()) {
      // The view is told only of rows below the fixed one. With one fixed row, going from 5 rows
      // to 2 removes grid rows 2 to 4, which are view rows 1 to 3.
      int first = std::max(count, fixed), last = Rows() - 1;
      if (first <= last) beginRemoveRows({}, first - fixed, last - fixed);
      rows.resize(static_cast<size_t>(count));
      if (first <= last) endRemoveRows();
    } else if (count > Rows()) {
      int first = std::max(Rows(), fixed), last = count - 1;
      // Growing from 0 rows to 1 with one fixed row gives first 1 and last 0: the view gains
      // nothing, and Qt must not be sent an empty range.
      if (first <= last) beginInsertRows({}, first - fixed, last - fixed);
      rows.resize(static_cast<size_t>(count), std::vector<CellData>(static_cast<size_t>(cols)));
      if (first <= last) endInsertRows();
    }
  }
  // The fixed row cannot be removed this way; such a call does nothing.
  void RemoveRow(int row) {
    if (row < fixed || row >= Rows()) return;
    beginRemoveRows({}, row - fixed, row - fixed);
    rows.erase(rows.begin() + row);
    endRemoveRows();
  }
  void CellChanged(int col, int row) {
    // The fixed row has no index in this model, so a change there is announced as a header change.
    if (row >= fixed) {
      QModelIndex i = index(row - fixed, col);
      emit dataChanged(i, i);
    } else {
      emit headerDataChanged(Qt::Horizontal, col, col);
    }
  }

  // A new grid is 5 by 5 without a fixed row; the five widths set in the TStringGrid constructor
  // must match this.
  int cols = 5;
  int fixed = 0;
  std::vector<std::vector<CellData>> rows =
      std::vector<std::vector<CellData>>(5, std::vector<CellData>(5));
  // Supplies the header's captions; TXStringGrid replaces it to put its own captions first.
  std::function<std::string(int col)> headerText;
};

namespace {

// Draws the view's cells through the grid, and opens the drop-down editors of a TXStringGrid.
class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(TStringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    grid_.PaintCell(*painter, option.rect, index.column(), index.row() + grid_.FixedRows());
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    // Null for a plain TStringGrid, which therefore never gets an editor.
    auto* x = qobject_cast<TXStringGrid*>(&grid_);
    return x ? x->CreateInplaceEditor(parent, index.column(), index.row() + grid_.FixedRows())
             : nullptr;
  }
  // The editor gets its text when it is made, and gives a pick back at once: focus leaving it
  // or Enter in it changes nothing.
  void setEditorData(QWidget*, const QModelIndex&) const override {}
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    editor->setGeometry(option.rect);
  }
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    // The grid must forget the box before the base class disposes of it, or inplace_ would go on
    // blocking new editors.
    if (auto* x = qobject_cast<TXStringGrid*>(&grid_))
      x->InplaceEditorClosed(qobject_cast<QComboBox*>(editor));
    QStyledItemDelegate::destroyEditor(editor, index);
  }

 private:
  TStringGrid& grid_;
};

// The fixed row: button face, the caption at left + 2, black lines between the cells.
class FixedRowHeader : public QHeaderView {
 public:
  explicit FixedRowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
  }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    painter->save();
    painter->fillRect(rect, SysColor(clBtnFace));
    painter->setPen(SysColor(clBtnText));
    painter->setFont(font());
    std::string text = model()->headerData(logicalIndex, Qt::Horizontal).toString().toStdString();
    // Leaves the last pixel column and row free for the black lines drawn below.
    QRect cell = rect.adjusted(0, 0, -1, -1);
    TextRect(*painter, cell, cell.left() + 2, cell.top() + 2, text);
    painter->setPen(Qt::black);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
  }
};

// The drop-down box of a cell: the closed box shows its item as the list does.
class InplaceCombo : public QComboBox {
 public:
  // The box and its list paint through the editor object, which must therefore outlive them.
  InplaceCombo(QWidget* parent, TComboCellEditor& editor) : QComboBox(parent), editor_(editor) {
    DropDownBelow(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // With text and icon cleared the style draws only the frame and arrow; the item itself is then
    // painted into the edit field by PaintItem, as in the list.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    editor_.PaintItem(p, field, currentIndex(), hasFocus());
  }

 private:
  TComboCellEditor& editor_;
};

// Paints the rows of the open list with the same PaintItem as the closed box, so both look alike.
class ComboItemDelegate : public QStyledItemDelegate {
 public:
  ComboItemDelegate(QObject* parent, TComboCellEditor& editor)
      : QStyledItemDelegate(parent), editor_(editor) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    editor_.PaintItem(*painter, option.rect, index.row(),
                      (option.state & QStyle::State_Selected) != 0);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The row height follows the font alone: a font 16 pixels high gives rows of 19.
    size.setHeight(QFontMetrics(option.font).height() + 3);
    return size;
  }

 private:
  TComboCellEditor& editor_;
};

// Keys that keyPressEvent leaves to the table view even when they carry text, so OnKeyPress does
// not see them.
bool IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent, const char* name)
    : QTableView(parent), model_(new GridModel(this)) {
  setObjectName(name);
  // Grid row 0 supplies the header texts, read anew at each request.
  model_->headerText = [this](int col) { return Cells(col, 0); };
  setModel(model_);
  setItemDelegate(new GridDelegate(*this));
  setHorizontalHeader(new FixedRowHeader(this));
  verticalHeader()->hide();
  // Lowers the style's minimum so that small heights, and widths below, are taken as given.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->hide();
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setAutoScroll(false);
  colWidths_.assign(5, 64);
  for (int c = 0; c < 5; ++c)
    ApplyColWidth(c);
  ApplyRowHeight();
  // -1 stands for no current row throughout; the column is kept even then.
  row_ = model_->rowCount() > 0 ? 0 : -1;
  col_ = 0;
  SyncCurrent();
}

TStringGrid::~TStringGrid() = default;

int TStringGrid::ColCount() const {
  return model_->cols;
}

void TStringGrid::SetColCount(int count) {
  // An open editor is bound to a column and row that may not survive the change, so it closes
  // first.
  CloseEditor();
  count = std::max(count, 1);
  // Keeps current-cell changes caused by the reset from being reported through OnClick as the
  // user's.
  syncing_ = true;
  model_->Reset(count, model_->Rows(), fixedRows_);
  syncing_ = false;
  // Added columns start 64 wide. All widths are applied again after the reset, then the current
  // column is pulled back into range.
  colWidths_.resize(static_cast<size_t>(count), 64);
  for (int c = 0; c < count; ++c)
    ApplyColWidth(c);
  col_ = std::min(std::max(col_, 0), count - 1);
  SyncCurrent();
}

int TStringGrid::RowCount() const {
  return model_->Rows();
}

// Never goes below the fixed rows. The current row stays if it still exists; with one fixed row,
// shrinking to 3 rows moves row 4 to row 2, and a grid that had no current row takes row 1 once
// there is one.
void TStringGrid::SetRowCount(int count) {
  CloseEditor();
  count = std::max(count, fixedRows_);
  syncing_ = true;
  model_->SetRows(count);
  syncing_ = false;
  if (count <= fixedRows_)
    row_ = -1;
  else if (row_ < fixedRows_)
    row_ = fixedRows_;
  else
    row_ = std::min(row_, count - 1);
  SyncCurrent();
}

void TStringGrid::SetFixedRows(int count) {
  CloseEditor();
  // At most one fixed row, since the header can show only one.
  fixedRows_ = std::clamp(count, 0, 1);
  syncing_ = true;
  // Adds a row if the grid had none to fix. The cells stay in place, so turning the fixed row on
  // makes the texts of row 0 the captions.
  model_->Reset(model_->cols, std::max(model_->Rows(), fixedRows_), fixedRows_);
  syncing_ = false;
  horizontalHeader()->setVisible(fixedRows_ == 1);
  for (int c = 0; c < ColCount(); ++c)
    ApplyColWidth(c);
  // With one row now fixed, a current row 0 becomes 1; with nothing below the fixed row there is
  // no current row.
  row_ = RowCount() > fixedRows_ ? std::max(row_, fixedRows_) : -1;
  SyncCurrent();
}

std::string TStringGrid::Cells(int col, int row) const {
  return model_->Cell(col, row).text;
}

// A cell outside the grid is ignored without notice to the caller.
void TStringGrid::SetCells(int col, int row, const std::string& text) {
  if (GridModel::CellData* cell = model_->MutableCell(col, row)) {
    cell->text = text;
    model_->CellChanged(col, row);
  }
}

intptr_t TStringGrid::Objects(int col, int row) const {
  return model_->Cell(col, row).object;
}

// Sends no change notice, so a handler that draws from the object shows the new value only at the
// next repaint.
void TStringGrid::SetObjects(int col, int row, intptr_t object) {
  if (GridModel::CellData* cell = model_->MutableCell(col, row)) cell->object = object;
}

// The current cell follows its contents: with row 3 current, deleting row 2 makes it row 2.
// Deleting the current row leaves the number as it is, now naming the row that moved up, or steps
// back when it was the last. OnSelectCell and OnClick are not called.
void TStringGrid::DeleteRow(int row) {
  if (row < fixedRows_ || row >= RowCount()) return;
  CloseEditor();
  syncing_ = true;
  model_->RemoveRow(row);
  syncing_ = false;
  if (RowCount() <= fixedRows_)
    row_ = -1;
  else if (row_ > row)
    --row_;
  else
    row_ = std::min(row_, RowCount() - 1);
  SyncCurrent();
}

int TStringGrid::ColWidths(int col) const {
  return col >= 0 && col < ColCount() ? colWidths_[static_cast<size_t>(col)] : 0;
}

void TStringGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  colWidths_[static_cast<size_t>(col)] = width;
  ApplyColWidth(col);
}

void TStringGrid::ApplyColWidth(int col) {
  int width = colWidths_[static_cast<size_t>(col)];
  // A negative width hides the column but stays stored; 0 leaves just the grid line, and 64 gives
  // a section of 65.
  setColumnHidden(col, width < 0);
  if (width >= 0) setColumnWidth(col, width + 1);  // and the grid line
}

void TStringGrid::SetDefaultRowHeight(int height) {
  rowHeight_ = std::max(height, 1);
  ApplyRowHeight();
}

void TStringGrid::ApplyRowHeight() {
  // As with columns, one pixel more for the grid line; the fixed row is as high as the others.
  verticalHeader()->setDefaultSectionSize(rowHeight_ + 1);
  horizontalHeader()->setFixedHeight(rowHeight_ + 1);
}

// Works out from the sizes whether a vertical scroll bar is due, rather than asking whether it
// shows now. With row height 18, 10 rows take 190; in 200 pixels less a header of 19 only 181
// remain, so the bar's width comes off.
int TStringGrid::ClientWidth() const {
  QRect inside = contentsRect();
  int header = fixedRows_ == 1 ? rowHeight_ + 1 : 0;
  int rowsHeight = (RowCount() - fixedRows_) * (rowHeight_ + 1);
  bool scrollBar =
      verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
      (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && rowsHeight > inside.height() - header);
  return inside.width() - (scrollBar ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
}

// Empty for the fixed row, a hidden column or a cell outside the grid.
QRect TStringGrid::CellRect(int col, int row) const {
  if (row < fixedRows_ || row >= RowCount() || col < 0 || col >= ColCount()) return {};
  if (isColumnHidden(col)) return {};
  // The view leaves out the grid line already.
  return visualRect(model_->index(ModelRow(row), col));
}

void TStringGrid::Update() {
  // Paints before returning, where update() would wait for the event loop.
  viewport()->repaint();
}

void TStringGrid::SetRowSelect(bool on) {
  rowSelect_ = on;
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  // Selects again, because the selection made under the old behaviour covers the wrong cells.
  SyncCurrent();
}

void TStringGrid::SetCol(int col) {
  if (col < 0 || col >= ColCount()) return;
  if (row_ < 0) {
    col_ = col;  // no row yet: the column waits for one
    return;
  }
  // Goes through the same veto and click events as a move by the user; an unchanged cell raises
  // neither.
  MoveCurrent(col, row_);
}

void TStringGrid::SetRow(int row) {
  if (row < fixedRows_ || row >= RowCount()) return;
  MoveCurrent(col_, row);
}

// A cell is selectable unless an OnSelectCell handler says no.
bool TStringGrid::CanSelect(int col, int row) {
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
  return canSelect;
}

// The order matters: the veto comes before any change, and OnClick comes last, when Row, Col and
// the selection already agree.
void TStringGrid::MoveCurrent(int col, int row) {
  if (col == col_ && row == row_) return;
  if (!CanSelect(col, row)) return;
  col_ = col;
  row_ = row;
  SyncCurrent();
  viewport()->update();
  if (OnClick) OnClick(this);
}

// Makes the selection model follow row_ and col_, without raising OnClick. It ends with syncing_
// false, so a caller must be done with its own use of the flag first.
void TStringGrid::SyncCurrent() {
  if (!selectionModel()) return;
  syncing_ = true;
  if (row_ >= fixedRows_ && row_ < RowCount() && col_ >= 0) {
    QModelIndex index = model_->index(ModelRow(row_), col_);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect |
                   (rowSelect_ ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    if (!isColumnHidden(col_)) scrollTo(index);
  } else {
    // No current row: this drops the current index as well as the selection.
    selectionModel()->clear();
  }
  syncing_ = false;
  viewport()->update();
}

// Takes over a move the view made itself. No veto is asked here, since moveCursor and
// mousePressEvent have asked it before the view moved.
void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (syncing_ || !current.isValid()) return;
  int col = current.column(), row = current.row() + fixedRows_;
  if (col == col_ && row == row_) return;
  col_ = col;
  row_ = row;
  // Auto-scrolling is off (a drag past the edge does not scroll), so the keys' moves are
  // brought into view here, as the grid's own moves are.
  if (!isColumnHidden(col)) scrollTo(current);
  viewport()->update();
  if (OnClick) OnClick(this);
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // A grid that selects whole rows has no column to go to: Home and End go to the first and
  // the last row, as Ctrl+Home and Ctrl+End do.
  if (rowSelect_ && (action == MoveHome || action == MoveEnd)) modifiers |= Qt::ControlModifier;
  QModelIndex next = QTableView::moveCursor(action, modifiers);
  if (!next.isValid()) return currentIndex();
  // Selecting whole rows, the keys change only the row; the column stays where the program or a
  // click put it.
  int col = rowSelect_ && col_ >= 0 ? col_ : next.column();
  int row = next.row() + fixedRows_;
  // Returning the present index makes the key do nothing. A move to the same cell asks no handler.
  if ((col != col_ || row != row_) && !CanSelect(col, row)) return currentIndex();
  return model_->index(next.row(), col);
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  QModelIndex at = indexAt(event->position().toPoint());
  if (at.isValid()) {
    int col = at.column(), row = at.row() + fixedRows_;
    if ((col != col_ || row != row_) && !CanSelect(col, row)) {
      // A refused cell still gives the grid the focus, but the base class never sees the press, so
      // it neither selects nor edits.
      setFocus(Qt::MouseFocusReason);
      event->accept();
      return;
    }
  }
  QTableView::mousePressEvent(event);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick(this);
}

// Sends typed characters to OnKeyPress and all other keys to the view. Typed means printable text
// without Ctrl, Alt or Meta, or Backspace; control characters and 0x7F do not count.
void TStringGrid::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const bool typed =
      !IsNavigationKey(event->key()) && !text.isEmpty() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
      (event->key() == Qt::Key_Backspace || (text[0] >= QChar(0x20) && text[0] != QChar(0x7F)));
  if (!typed) {
    QTableView::keyPressEvent(event);
    return;
  }
  // Converted to UCS-4 so that a character stored as two UTF-16 units arrives whole; only the
  // first character of the text is passed on.
  char32_t key = event->key() == Qt::Key_Backspace ? U'\b' : text.toUcs4().value(0);
  if (OnKeyPress) OnKeyPress(this, key);
  // Accepted even without a handler: the view would otherwise use the letter to search and move
  // the current cell.
  event->accept();
}

// Draws in layers: background and text, then OnDrawCell over them, then the focus rectangle. In a
// row-selecting grid each cell of the current row is gdSelected, but only the current column can
// be gdFocused.
void TStringGrid::PaintCell(QPainter& painter, const QRect& rect, int col, int row) {
  TGridDrawState state = 0;
  const bool current = col == col_ && row == row_;
  if (rowSelect_ ? row == row_ : current) state |= gdSelected;
  if (current && hasFocus()) state |= gdFocused;
  if (row < fixedRows_) state |= gdFixed;
  QColor brush = SysColor(clWindow), text = SysColor(clWindowText);
  // As Windows grids do: the focused cell stays unhighlighted with a focus rectangle, unless
  // the whole row is the selection.
  if ((state & gdSelected) && (!(state & gdFocused) || rowSelect_)) {
    brush = SysColor(clHighlight);
    text = SysColor(clHighlightText);
  }
  painter.save();
  painter.setFont(font());
  painter.setBrush(brush);
  painter.setPen(text);
  // Without default drawing the handler paints the whole cell, starting from the font, brush and
  // pen set above.
  if (defaultDrawing_) {
    painter.fillRect(rect, brush);
    TextRect(painter, rect, rect.left() + 2, rect.top() + 2, Cells(col, row));
  }
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state, painter);
  painter.restore();
  // Comes after restore, so pens, brushes or clipping the handler left behind do not affect it.
  if (defaultDrawing_ && (state & gdFocused) && !rowSelect_) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect;
    focus.backgroundColor = brush;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

// TXStringGrid

TXStringGrid::TXStringGrid(QWidget* parent, const char* name) : TStringGrid(parent, name) {
  // A caption set for the column hides the text of its fixed cell; an empty caption lets that text
  // show.
  Model().headerText = [this](int col) {
    std::string caption = ColumnCaption(col);
    return caption.empty() ? Cells(col, 0) : caption;
  };
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

void TXStringGrid::SetColumnCaption(int col, const std::string& caption) {
  if (col < 0) return;
  if (static_cast<size_t>(col) >= captions_.size()) captions_.resize(static_cast<size_t>(col) + 1);
  captions_[static_cast<size_t>(col)] = caption;
  // Captions lie outside the model, so no model signal would repaint the header.
  horizontalHeader()->viewport()->update();
}

std::string TXStringGrid::ColumnCaption(int col) const {
  return col >= 0 && static_cast<size_t>(col) < captions_.size() ? captions_[col] : "";
}

// Columns skipped over get no editor, and a null editor makes the column read-only for the user.
void TXStringGrid::SetColumnEditor(int col, TComboCellEditor* editor) {
  if (col < 0) return;
  if (static_cast<size_t>(col) >= editors_.size()) editors_.resize(static_cast<size_t>(col) + 1);
  editors_[static_cast<size_t>(col)] = editor;
}

TComboCellEditor* TXStringGrid::ColumnEditor(int col) const {
  return col >= 0 && static_cast<size_t>(col) < editors_.size() ? editors_[col] : nullptr;
}

bool TXStringGrid::ShowEditor() {
  if (Row() < FixedRows() || Col() < 0) return false;
  QModelIndex index = Model().index(ModelRow(Row()), Col());
  // Poses as the edit key, one of the triggers enabled in the constructor, so it has to pass the
  // same checks in edit.
  return edit(index, QAbstractItemView::EditKeyPressed, nullptr);
}

bool TXStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!index.isValid() || trigger == QAbstractItemView::NoEditTriggers)
    return TStringGrid::edit(index, trigger, event);
  const int col = index.column(), row = index.row() + FixedRows();
  // Only the current cell can be edited, and one editor at a time. These tests come first so that
  // the handlers are not asked in vain.
  if (!editing_ || !ColumnEditor(col) || inplace_ || col != Col() || row != Row()) return false;
  int state = 0;
  if (OnGetCellState) OnGetCellState(this, col, row, state);
  // Any state but 0 refuses the edit before OnEditCell is asked; the base class still weighs the
  // trigger afterwards.
  bool allowEdit = state == 0;
  if (allowEdit && OnEditCell) OnEditCell(this, col, row, allowEdit);
  if (!allowEdit) return false;
  return TStringGrid::edit(index, trigger, event);
}

QWidget* TXStringGrid::CreateInplaceEditor(QWidget* parent, int col, int row) {
  TComboCellEditor* editor = ColumnEditor(col);
  if (!editor) return nullptr;
  std::string text = Cells(col, row);
  // The handler may replace the text that selects the box's first item; the cell itself is not
  // changed.
  if (OnGetEditText) OnGetEditText(this, col, row, text);
  QComboBox* combo = editor->CreateControl(parent, text);
  connect(combo, &QComboBox::activated, this, [this, editor, combo, col, row](int index) {
    // A box that is no longer the open editor may live on for a while; its signal must not write
    // to the cell.
    if (inplace_ != combo || index < 0 || index >= editor->ItemsCount()) return;
    // Stored first, while the editor is still open, then closed.
    Pick(col, row, editor->Items(index));
    closeEditor(combo, QAbstractItemDelegate::NoHint);
  });
  inplace_ = combo;
  // The list drops down as the editor opens: a pick is the one thing it is for.
  QTimer::singleShot(0, combo, [combo] {
    // Runs from the event loop, once the view has had time to place and show the box. The timer is
    // tied to the box and dies with it.
    if (combo->isVisible()) combo->showPopup();
  });
  return combo;
}

void TXStringGrid::CloseEditor() {
  // Closes without storing; a pick is stored only through the activated signal.
  if (inplace_) closeEditor(inplace_, QAbstractItemDelegate::RevertModelCache);
}

void TXStringGrid::InplaceEditorClosed(QComboBox* editor) {
  // Compared first, so that the end of another box does not clear the one now open.
  if (inplace_ == editor) inplace_ = nullptr;
  setFocus(Qt::OtherFocusReason);
}

// A handler takes over the storing completely: the cell then changes only if the handler sets it.
void TXStringGrid::Pick(int col, int row, const std::string& text) {
  if (OnSetEditText)
    OnSetEditText(this, col, row, text);
  else
    SetCells(col, row, text);
}

// TComboCellEditor

TComboCellEditor::TComboCellEditor(QObject* owner, const char* name) : QObject(owner) {
  setObjectName(name);
}

// Returns the new item's index. Boxes copy the item texts when they are made, so an addition shows
// in the next one.
int TComboCellEditor::ItemsAdd(const std::string& text, intptr_t object) {
  items_.emplace_back(text, object);
  return ItemsCount() - 1;
}

// An exact match, the first of any duplicates; -1 when there is none.
int TComboCellEditor::IndexOf(const std::string& text) const {
  for (int i = 0; i < ItemsCount(); ++i)
    if (Items(i) == text) return i;
  return -1;
}

QComboBox* TComboCellEditor::CreateControl(QWidget* parent, const std::string& text) {
  auto* combo = new InplaceCombo(parent, *this);
  combo->setObjectName(objectName());
  for (const auto& [itemText, object] : items_)
    combo->addItem(QString::fromStdString(itemText));
  // Must follow the additions, since Qt selects the first item added to an empty box. A text not
  // in the list gives -1, a box with nothing selected.
  combo->setCurrentIndex(IndexOf(text));
  combo->setMaxVisibleItems(std::max(dropDownCount_, 1));
  combo->setItemDelegate(new ComboItemDelegate(combo, *this));
  return combo;
}

// Serves both the closed box and its list. The index may be -1, for a box with nothing selected:
// default drawing then only fills the background, while OnDrawItem receives the -1 itself.
void TComboCellEditor::PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) {
  painter.save();
  const QColor brush = SysColor(selected ? clHighlight : clWindow);
  painter.setBrush(brush);
  painter.setPen(SysColor(selected ? clHighlightText : clWindowText));
  if (ownerDraw_ && OnDrawItem) {
    OnDrawItem(this, index, rect, selected, painter);
  } else {
    painter.fillRect(rect, brush);
    if (index >= 0 && index < ItemsCount())
      TextRect(painter, rect, rect.left() + 1, rect.top() + 1, Items(index));
  }
  painter.restore();
}

}  // namespace zt
