#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>
#include <string>

namespace zt {

// Draws a list row with its text cut to the room the row has, ending in "...", as the
// program's one-line controls show a text too long for them. A row is never wider than the
// list, so the list never scrolls sideways.
class TRowDelegate : public QStyledItemDelegate {
 public:
  explicit TRowDelegate(QListView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The text the row shows, given the view's option for it with the row's rectangle.
  virtual QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
  // The row's tooltip, given the same: its whole text when it shows cut, else none. Worked out
  // when the tooltip is asked for, so that filling or resizing a list measures no row.
  QString ToolTip(const QStyleOptionViewItem& option, const QModelIndex& index) const;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 protected:
  // The option filled for the row, its rectangle ending at the list's visible edge.
  QStyleOptionViewItem RowOption(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const;
  QListView* view_;
};

// The common part of the list boxes: rows of text, each carrying an object (an index or a
// number, never a pointer kept across a refill), and the VCL's click: OnClick runs when the
// user moves the selection by mouse or keys, never when code sets ItemIndex or refills. A
// row too long for the list shows cut, ending in "...", with its whole text as its tooltip.
class TCustomListBox : public QListWidget {
 public:
  TCustomListBox(QWidget* parent, const char* name);

  int Count() const { return count(); }
  // Adds a row at the end (at its sorted place when Sorted) and returns its index.
  int Add(const std::string& text, intptr_t object = 0);
  void Clear();
  std::string Items(int index) const;
  intptr_t Objects(int index) const;
  // -1: no selection.
  int ItemIndex() const;
  void SetItemIndex(int index);

  std::function<void()> OnClick;

 protected:
  // Code is changing rows: the list's own signals are not the user's.
  struct Updating {
    explicit Updating(TCustomListBox& box) : box_(box), was_(box.updating_) {
      box.updating_ = true;
    }
    ~Updating() { box_.updating_ = was_; }
    TCustomListBox& box_;
    bool was_;
  };
  bool updating_ = false;
  bool sorted_ = false;

  virtual QListWidgetItem* NewItem(const std::string& text);
};

// A list box; Sorted keeps its rows in alphabetical order of their text, without regard to
// case.
class TListBox : public TCustomListBox {
 public:
  TListBox(QWidget* parent, const char* name);
  void SetSorted(bool sorted) { sorted_ = sorted; }
};

// A list box with a check box on each row. OnClickCheck runs when the user changes a check by
// mouse or Space; a disabled row keeps its check. Code setting Checked fires nothing.
class TCheckListBox : public TCustomListBox {
 public:
  TCheckListBox(QWidget* parent, const char* name);

  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool enabled);

  // The width of the check column.
  int CheckWidth() const;
  // A row's rectangle less the check column, which is on the left, or on the right when the
  // control runs right to left.
  QRect ItemRect(int index) const;

  std::function<void()> OnClickCheck;
  // The row whose check the user changed last (during OnClickCheck: the one that changed,
  // which need not be the selected row); -1 before any.
  int ClickedCheckIndex() const { return clickedCheck_; }

 protected:
  QListWidgetItem* NewItem(const std::string& text) override;
  // Whether the user may change the row's check at all.
  virtual bool Checkable(int index) const;

 private:
  int clickedCheck_ = -1;
};

}  // namespace zt
