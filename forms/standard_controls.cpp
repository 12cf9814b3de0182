#include "forms/standard_controls.h"

#include <QPainter>
#include <QPalette>
#include <QStyle>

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
  return static_cast<intptr_t>(itemData(index).toLongLong());
}

void TComboBox::SetItemIndex(int index) {
  updating_ = true;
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
  // An etched frame: a dark line with a light one below and right of it.
  const QRect frame = rect().adjusted(0, FrameTop(), -1, -1);
  p.setPen(palette().color(QPalette::Dark));
  p.drawRect(frame.adjusted(0, 0, -1, -1));
  p.setPen(palette().color(QPalette::Light));
  p.drawRect(frame.adjusted(1, 1, 0, 0));
  if (title().isEmpty()) return;
  // The caption, 8 pixels in, on the group's own colour over the line.
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
  const QRect room(8, 0, width() - 16, fontMetrics().height());
  const QRect text = fontMetrics().boundingRect(room, flags, title()) & room;
  p.fillRect(text.adjusted(-2, 0, 2, 0), palette().brush(backgroundRole()));
  style()->drawItemText(&p, text, flags, palette(), isEnabled(), title(), QPalette::WindowText);
}

}  // namespace zt
