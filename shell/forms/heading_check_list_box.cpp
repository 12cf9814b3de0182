#include "shell/forms/heading_check_list_box.h"

#include <QPainter>
#include <algorithm>

#include "forms/text_fit.h"

namespace zt {
namespace {

// Paints heading rows itself; every other row as the list box always does.
class HeadingDelegate : public TRowDelegate {
 public:
  explicit HeadingDelegate(THeadingCheckListBox* box) : TRowDelegate(box), box_(box) {}

  QString ShownText(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    plain.font.setBold(false);
    plain.fontMetrics = QFontMetrics(plain.font);
    if (!box_->IsHeading(index.row())) return TRowDelegate::ShownText(plain, index);
    QFont bold = option.font;
    bold.setBold(true);
    const QRect r = box_->DrawRect(index.row());
    const int right = std::min(r.right(), box_->viewport()->width() - 1);
    return ElideText(index.data(Qt::DisplayRole).toString(), QFontMetrics(bold),
                     right - box_->HeadingTextOrigin(index.row()).x());
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!box_->IsHeading(index.row())) {
      QStyleOptionViewItem plain = option;
      plain.font.setBold(false);
      plain.fontMetrics = QFontMetrics(plain.font);
      TRowDelegate::paint(painter, plain, index);
      return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = box_->DrawRect(index.row());
    painter->save();
    painter->fillRect(r, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QPoint origin = box_->HeadingTextOrigin(index.row());
    painter->drawText(QRect(origin, r.bottomRight()), Qt::AlignLeft | Qt::AlignVCenter,
                      ShownText(option, index));
    painter->restore();
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (box_->IsHeading(index.row())) return false;
    return TRowDelegate::editorEvent(event, model, option, index);
  }

 private:
  THeadingCheckListBox* box_;
};

}  // namespace

THeadingCheckListBox::THeadingCheckListBox(QWidget* parent, const char* name)
    : TCheckListBox(parent, name) {
  setItemDelegate(new HeadingDelegate(this));
}

bool THeadingCheckListBox::IsHeading(int index) const {
  return std::find(FHeadings.begin(), FHeadings.end(), index) != FHeadings.end();
}

void THeadingCheckListBox::SetHeading(int index, bool value) {
  auto it = std::find(FHeadings.begin(), FHeadings.end(), index);
  if (value && it == FHeadings.end()) FHeadings.push_back(index);
  if (!value && it != FHeadings.end()) FHeadings.erase(it);
  // The position is recorded even when no such row exists yet; only the item changes need one.
  if (index >= 0 && index < count()) {
    // A heading has no check box at all.
    Updating u(*this);
    QListWidgetItem* it2 = item(index);
    if (value) {
      // An invalid variant removes the check state altogether; Qt::Unchecked would still draw an
      // empty box.
      it2->setData(Qt::CheckStateRole, QVariant());
      it2->setFlags(it2->flags() & ~Qt::ItemIsUserCheckable);
    }
  }
}

bool THeadingCheckListBox::Checkable(int index) const {
  return !IsHeading(index) && TCheckListBox::Checkable(index);
}

QRect THeadingCheckListBox::DrawRect(int index) const {
  QRect r = ItemRect(index);
  if (!IsHeading(index)) return r;
  // The check column is on the leading side. With an item rectangle starting at 20 and a check
  // width of 18, a heading starts at 2; right to left, the right edge moves out instead.
  if (isRightToLeft())
    r.setRight(r.right() + CheckWidth());
  else
    r.setLeft(r.left() - CheckWidth());
  return r;
}

QPoint THeadingCheckListBox::HeadingTextOrigin(int index) const {
  const QRect r = DrawRect(index);
  return {r.left() + 2, r.top()};
}

}  // namespace zt
