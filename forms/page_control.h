#pragma once

#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <string>

namespace zt {

class TPageControl;

// One page of a page control. OnShow runs each time the page becomes visible: when it is
// made the active page of a shown window, and when the window first shows with it active.
class TTabSheet : public QWidget {
 public:
  TTabSheet(TPageControl* pageControl, const char* name, const std::string& caption);

  std::function<void()> OnShow;

 protected:
  void showEvent(QShowEvent* event) override;
};

// Tabbed pages; the pages are in the order they were made.
class TPageControl : public QTabWidget {
 public:
  TPageControl(QWidget* parent, const char* name);

  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);
};

}  // namespace zt
