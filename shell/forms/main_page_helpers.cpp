/*
 * Places the controls of the configuration pages at fixed pixel positions and answers the
 * administrator question for them without letting EZentypNotInstalled escape.
 */
#include "shell/forms/main_page_helpers.h"

#include <QPushButton>

#include "core/exceptions.h"
#include "core/system_services.h"
#include "forms/controls.h"
#include "forms/standard_controls.h"

namespace zt {

TLabel* NewPageLabel(QWidget* parent, const char* name, int left, int top,
                     const std::string& caption, int width, int height) {
  auto* label = new TLabel(parent, name);
  label->move(left, top);
  // The height counts only together with a width: with the default width of 0 neither is applied.
  if (width > 0) {
    label->SetAutoSize(false);
    label->setWordWrap(true);
    label->resize(width, height);
  }
  label->SetCaption(caption);
  return label;
}

QPushButton* NewPageButton(QWidget* parent, const char* name, const std::string& caption, int left,
                           int top, int width, int height) {
  auto* button = new QPushButton(QString::fromStdString(caption), parent);
  button->setObjectName(name);
  button->setGeometry(left, top, width, height);
  return button;
}

TEdit* NewDetailEdit(QWidget* parent, const char* name, int left, int top, int width) {
  auto* edit = new TEdit(parent, name);
  edit->setGeometry(left, top, width, 16);
  return edit;
}

// x advances by the full wanted width plus the gap, and only the drawn width is cut at the right
// edge. With left 10, width 200 and boxes wanting 120 and 100, the second starts at 138 and gets
// 72.
void PlaceInRow(std::initializer_list<TCheckBox*> boxes, int left, int top, int width) {
  const int gap = 8;
  int x = left;
  for (TCheckBox* box : boxes) {
    const int w = box->sizeHint().width();
    box->setGeometry(x, top, std::min(w, left + width - x), 17);
    x += w + gap;
  }
}

bool IsAdministratorForPages() {
  try {
    return IsAdministrator();
  } catch (const EZentypNotInstalled&) {
    return false;
  }
}

}  // namespace zt
