#pragma once

#include <vector>

#include "forms/list_boxes.h"

namespace zt {

// A check list box with heading rows: a heading is drawn in bold across the whole row, the
// check column included, without a check box, and cannot be checked. Headings are row
// positions, not items: refilling the list in the same order makes the same rows headings.
class THeadingCheckListBox : public TCheckListBox {
 public:
  THeadingCheckListBox(QWidget* parent, const char* name);

  bool IsHeading(int index) const;
  void SetHeading(int index, bool value);

  // The rectangle a row is drawn in: the item rectangle, widened over the check column for a
  // heading.
  QRect DrawRect(int index) const;
  // Where a heading's text starts.
  QPoint HeadingTextOrigin(int index) const;

 protected:
  bool Checkable(int index) const override;

 private:
  std::vector<int> FHeadings;
};

}  // namespace zt
