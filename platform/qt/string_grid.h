#pragma once

#include <QComboBox>
#include <QTableView>

namespace zt {

// The string grids and their combo cell editor (the Languages page and the underlying-layout
// dialog).
class TStringGrid : public QTableView {
 public:
  using QTableView::QTableView;
};

class TXStringGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
};

class TComboCellEditor : public QComboBox {
 public:
  using QComboBox::QComboBox;
};

}  // namespace zt
