#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <string>

#include "forms/edit.h"

namespace zt {

// A check box whose OnClick runs whenever its check changes, also when code sets Checked, as
// the VCL's does (forms that move boxes in code guard against their own moves).
class TCheckBox : public QCheckBox {
 public:
  TCheckBox(QWidget* parent, const char* name, const std::string& caption);

  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }

  std::function<void()> OnClick;
};

// A drop-down list without typing: items of text with an object each. OnClick runs when the
// user picks an item, not when code sets ItemIndex.
class TComboBox : public QComboBox {
 public:
  TComboBox(QWidget* parent, const char* name);

  int Count() const { return count(); }
  int Add(const std::string& text, intptr_t object = 0);
  void Clear();
  std::string Items(int index) const;
  intptr_t Objects(int index) const;
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  void SetDropDownCount(int rows) { setMaxVisibleItems(rows); }

  std::function<void()> OnClick;

 private:
  bool updating_ = false;
};

// A framed group with a caption; its controls are placed in its own client area. As on
// Windows, the caption sits on the frame's top line, which runs through the middle of the
// caption's line: the whole height of the group below the caption's line holds its controls.
class TGroupBox : public QGroupBox {
 public:
  TGroupBox(QWidget* parent, const char* name, const std::string& caption);

  // Where the frame's top line runs.
  int FrameTop() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zt
