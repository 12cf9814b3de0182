#include "forms/standard_controls.h"

#include <QPalette>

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

}  // namespace zt
