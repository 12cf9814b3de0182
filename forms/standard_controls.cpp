#include "forms/standard_controls.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>

#include "platform/qt/drop_down_list.h"

namespace zt {

TCheckBox::TCheckBox(QWidget* parent, const char* name, const std::string& caption)
    : QCheckBox(QString::fromStdString(caption), parent) {
  setObjectName(name);
  connect(this, &QCheckBox::toggled, this, [this](bool) {
    if (OnClick) OnClick();
  });
}

TComboBox::TComboBox(QWidget* parent, const char* name) : QComboBox(parent) {
  setObjectName(name);
  setEditable(false);
  DropDownBelow(this);
  // The VCL's DropDownCount.
  setMaxVisibleItems(8);
  // activated is the user's pick (mouse or keys); code moving the index raises only
  // currentIndexChanged.
  connect(this, &QComboBox::activated, this, [this](int) {
    if (!updating_ && OnClick) OnClick();
  });
}

int TComboBox::Add(const std::string& text, intptr_t object) {
  addItem(QString::fromStdString(text), QVariant::fromValue<qlonglong>(object));
  return count() - 1;
}

void TComboBox::Clear() {
  updating_ = true;
  clear();
  updating_ = false;
}

std::string TComboBox::Items(int index) const {
  return itemText(index).toStdString();
}

intptr_t TComboBox::Objects(int index) const {
  // An index out of range gives an invalid QVariant, which reads as 0.
  return static_cast<intptr_t>(itemData(index).toLongLong());
}

void TComboBox::SetItemIndex(int index) {
  updating_ = true;
  // An index of -1 leaves no item selected.
  setCurrentIndex(index);
  updating_ = false;
}

TGroupBox::TGroupBox(QWidget* parent, const char* name, const std::string& caption)
    : QGroupBox(QString::fromStdString(caption), parent) {
  setObjectName(name);
}

int TGroupBox::FrameTop() const {
  return fontMetrics().height() / 2;
}

void TGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
  const QRect room(8, 0, width() - 16, fontMetrics().height());
  const QRect text = title().isEmpty() ? QRect(8, 0, 0, 0)
                                       : fontMetrics().boundingRect(room, flags, title()) & room;
  // An etched frame, a dark line with a light one below and right of it, its top line broken
  // for the caption, 8 pixels in. The parent's colour shows through the gap, whatever paints
  // it.
  const int top = FrameTop(), right = width() - 1, bottom = height() - 1;
  const int gapLeft = text.left() - 2, gapRight = text.right() + 2;
  auto frame = [&](int dx, int dy, const QColor& colour) {
    p.setPen(colour);
    p.drawLine(dx, top + dy, dx, bottom - 1 + dy);
    p.drawLine(dx, bottom - 1 + dy, right - 1 + dx, bottom - 1 + dy);
    p.drawLine(right - 1 + dx, top + dy, right - 1 + dx, bottom - 1 + dy);
    p.drawLine(dx, top + dy, gapLeft, top + dy);
    p.drawLine(gapRight, top + dy, right - 1 + dx, top + dy);
  };
  frame(1, 1, palette().color(QPalette::Light));
  frame(0, 0, palette().color(QPalette::Dark));
  if (!title().isEmpty())
    style()->drawItemText(&p, text, flags, palette(), isEnabled(), title(), QPalette::WindowText);
}

}  // namespace zt
