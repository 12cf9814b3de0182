#include "forms/list_boxes.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "forms/text_fit.h"
#include "platform/rtl.h"

namespace zt {
namespace {

const int kObjectRole = Qt::UserRole;
// The check as the list last knew it: Qt reports every change of a row, this tells a check.
const int kKnownCheckRole = Qt::UserRole + 1;

}  // namespace

TRowDelegate::TRowDelegate(QListView* view) : QStyledItemDelegate(view), view_(view) {}

QStyleOptionViewItem TRowDelegate::RowOption(const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  opt.rect.setRight(std::min(opt.rect.right(), view_->viewport()->width() - 1));
  return opt;
}

QString TRowDelegate::ShownText(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const QStyleOptionViewItem opt = RowOption(option, index);
  const QStyle* style = view_->style();
  const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view_);
  // The style draws a row's text this far inside its rectangle.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
  return ElideText(opt.text, opt.fontMetrics, textRect.width() - 2 * margin);
}

QString TRowDelegate::ToolTip(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString whole = index.data(Qt::DisplayRole).toString();
  return ShownText(option, index) == whole ? QString() : PlainToolTip(whole);
}

bool TRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString tip = ToolTip(option, index);
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return false;
  }
  // Shown while the pointer stays on the row.
  QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
  return true;
}

void TRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem opt = RowOption(option, index);
  opt.text = ShownText(option, index);
  opt.textElideMode = Qt::ElideNone;
  view_->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view_);
}

QSize TRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setWidth(std::min(size.width(), view_->viewport()->width()));
  return size;
}

TCustomListBox::TCustomListBox(QWidget* parent, const char* name) : QListWidget(parent) {
  setObjectName(name);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setItemDelegate(new TRowDelegate(this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Rows are laid out again as wide as the list whenever it changes size.
  setResizeMode(QListView::Adjust);
  // Qt reports the current row also while rows are cleared and refilled: only the user's
  // moves are clicks.
  connect(this, &QListWidget::currentRowChanged, this, [this](int) {
    if (!updating_ && OnClick) OnClick();
  });
}

QListWidgetItem* TCustomListBox::NewItem(const std::string& text) {
  return new QListWidgetItem(QString::fromStdString(text));
}

int TCustomListBox::Add(const std::string& text, intptr_t object) {
  Updating u(*this);
  int at = count();
  // The search passes rows that compare equal, so a new row lands after its equals: adding "b" to
  // "A", "B", "C" returns 2. It relies on the rows already being in order, and setting sorted_
  // later does not rearrange them.
  if (sorted_) {
    at = 0;
    while (at < count() && CompareText(Items(at), text) <= 0)
      ++at;
  }
  // The item is made without a list, so its data can be set first; insertItem then hands it to the
  // list, which owns it.
  QListWidgetItem* item = NewItem(text);
  item->setData(kObjectRole, QVariant::fromValue<qlonglong>(object));
  insertItem(at, item);
  return at;
}

void TCustomListBox::Clear() {
  Updating u(*this);
  clear();
}

std::string TCustomListBox::Items(int index) const {
  return item(index)->text().toStdString();
}

intptr_t TCustomListBox::Objects(int index) const {
  return static_cast<intptr_t>(item(index)->data(kObjectRole).toLongLong());
}

int TCustomListBox::ItemIndex() const {
  return currentRow();
}

void TCustomListBox::SetItemIndex(int index) {
  Updating u(*this);
  setCurrentRow(index);
}

TListBox::TListBox(QWidget* parent, const char* name) : TCustomListBox(parent, name) {}

TCheckListBox::TCheckListBox(QWidget* parent, const char* name) : TCustomListBox(parent, name) {
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int known = item->data(kKnownCheckRole).toInt();
    const int now = item->data(Qt::CheckStateRole).toInt();
    if (updating_ || known == now) return;
    // The guard stays up while OnClickCheck runs, so a handler that moves the selection or a check
    // sets off no further callback.
    Updating u(*this);
    if (!Checkable(row(item))) {
      // An override of Checkable can refuse a row that Qt still lets the user toggle; the stored
      // state goes back and no click is reported.
      item->setData(Qt::CheckStateRole, known);
      return;
    }
    item->setData(kKnownCheckRole, now);
    clickedCheck_ = row(item);
    if (OnClickCheck) OnClickCheck();
  });
}

QListWidgetItem* TCheckListBox::NewItem(const std::string& text) {
  QListWidgetItem* item = TCustomListBox::NewItem(text);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setData(Qt::CheckStateRole, Qt::Unchecked);
  // Both roles start equal, or the first change of the row's text or colour would pass for a check
  // by the user.
  item->setData(kKnownCheckRole, Qt::Unchecked);
  return item;
}

bool TCheckListBox::Checked(int index) const {
  return item(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool checked) {
  Updating u(*this);
  const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
  // The known state follows the check here too, for the same reason as in NewItem.
  item(index)->setData(kKnownCheckRole, state);
  item(index)->setCheckState(state);
}

bool TCheckListBox::ItemEnabled(int index) const {
  return item(index)->flags() & Qt::ItemIsUserCheckable;
}

void TCheckListBox::SetItemEnabled(int index, bool enabled) {
  Updating u(*this);
  QListWidgetItem* it = item(index);
  it->setFlags(enabled ? it->flags() | Qt::ItemIsUserCheckable
                       : it->flags() & ~Qt::ItemIsUserCheckable);
  it->setForeground(enabled ? palette().brush(QPalette::Text)
                            : palette().brush(QPalette::Disabled, QPalette::Text));
}

bool TCheckListBox::Checkable(int index) const {
  return ItemEnabled(index);
}

int TCheckListBox::CheckWidth() const {
  const QStyle* s = style();
  // With an indicator of 13 pixels and a margin of 2 the column is 13 + 2 * 2 + 2 = 19 pixels
  // wide.
  return s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
         2 * s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 2;
}

QRect TCheckListBox::ItemRect(int index) const {
  QRect r = visualItemRect(item(index));
  if (isRightToLeft())
    r.setRight(r.right() - CheckWidth());
  else
    r.setLeft(r.left() + CheckWidth());
  return r;
}

}  // namespace zt
