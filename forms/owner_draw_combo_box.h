#pragma once

#include <QRect>
#include <functional>

#include "forms/standard_controls.h"

class QPainter;

namespace zt {

// A drop-down list whose items the form draws itself, in the list and in the closed box, at a
// fixed item height. OnDrawItem gets a painter whose brush and pen are already set for the
// item's state (the selection colours for the selected item), the item's index and rectangle.
class TOwnerDrawComboBox : public TComboBox {
 public:
  TOwnerDrawComboBox(QWidget* parent, const char* name);

  void SetItemHeight(int height);
  int ItemHeight() const { return itemHeight_; }

  using TDrawItemEvent = std::function<void(QPainter& canvas, int index, const QRect& rect)>;
  TDrawItemEvent OnDrawItem;

  // Draws one item as the list draws it; for the closed box and for tests.
  void DrawItem(QPainter& canvas, int index, const QRect& rect, bool selected) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int itemHeight_ = 16;
};

}  // namespace zt
