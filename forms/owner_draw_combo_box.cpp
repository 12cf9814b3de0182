/*
 * Paints a combo box whose popup rows and closed field both go through DrawItem. The delegate
 * installed by the constructor passes each row's painting and height to the combo box, while
 * paintEvent lets the style draw the frame and then hands over the current item. DrawItem sets
 * colours and font, then calls OnDrawItem or, without a handler, draws the item's text itself.
 */
#include "forms/owner_draw_combo_box.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace zt {
namespace {

// The list's rows are drawn by the combo box's owner.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  explicit OwnerDrawDelegate(const TOwnerDrawComboBox* box)
      : QStyledItemDelegate(nullptr), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    box_->DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), box_->ItemHeight());
  }

 private:
  const TOwnerDrawComboBox* box_;
};

}  // namespace

TOwnerDrawComboBox::TOwnerDrawComboBox(QWidget* parent, const char* name)
    : TComboBox(parent, name) {
  auto* delegate = new OwnerDrawDelegate(this);
  // Parenting ties the delegate's life to the combo box that its box_ points to.
  delegate->setParent(this);
  setItemDelegate(delegate);
}

void TOwnerDrawComboBox::SetItemHeight(int height) {
  itemHeight_ = height;
  updateGeometry();
}

void TOwnerDrawComboBox::DrawItem(QPainter& canvas, int index, const QRect& rect,
                                  bool selected) const {
  // A handler may change pen, font or clipping; save and restore keep that from reaching the next
  // row.
  canvas.save();
  const QPalette& p = palette();
  canvas.setBrush(selected ? p.highlight() : p.base());
  canvas.setPen(selected ? p.highlightedText().color() : p.text().color());
  canvas.setFont(font());
  if (OnDrawItem) {
    OnDrawItem(canvas, index, rect);
  } else {
    canvas.fillRect(rect, canvas.brush());
    canvas.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                    itemText(index));
  }
  canvas.restore();
}

void TOwnerDrawComboBox::paintEvent(QPaintEvent*) {
  // The frame and the arrow as the style draws them, the current item by its owner.
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style gets neither text nor icon, as DrawItem paints the item in the edit field.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // With no current item (-1) the box stays an empty frame.
  if (currentIndex() < 0) return;
  QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // In the closed box focus plays the part of selection and picks the highlight colours.
  DrawItem(painter, currentIndex(), field, hasFocus());
}

}  // namespace zt
