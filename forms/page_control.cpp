#include "forms/page_control.h"

#include <QShowEvent>

namespace zt {

TTabSheet::TTabSheet(TPageControl* pageControl, const char* name, const std::string& caption)
    : QWidget(pageControl) {
  setObjectName(name);
  pageControl->addTab(this, QString::fromStdString(caption));
}

void TTabSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window coming back from the taskbar shows its page again without a page change.
  if (!event->spontaneous() && OnShow) OnShow();
}

TPageControl::TPageControl(QWidget* parent, const char* name) : QTabWidget(parent) {
  setObjectName(name);
}

TTabSheet* TPageControl::ActivePage() const {
  return static_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* page) {
  setCurrentWidget(page);
}

}  // namespace zt
