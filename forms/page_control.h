#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QTabBar;

namespace zt {

class TPageControl;

// One page of a page control: a plain container of controls, placed by the page control, at
// the end of its row. OnShow runs each time the page becomes visible: when it is made the
// active page of a shown window, and when the window first shows with it active.
class TTabSheet : public QWidget {
 public:
  TTabSheet(TPageControl* pageControl, const char* name, const std::string& caption);
  const std::string& Caption() const { return caption_; }

  std::function<void()> OnShow;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string caption_;
};

// The VCL's page control: a row of tabs over a frame that shows one page at a time. A page
// can be taken off the row (TabVisible) and put back in its place. Pages have the VCL's
// geometry, whatever the host style: 4 pixels inside the frame, below 24 pixels of tabs.
// Ctrl+Tab and Ctrl+PgDn go to the next page, Ctrl+Shift+Tab and Ctrl+PgUp to the previous one
// (round the row), wherever the focus is in the window.
class TPageControl : public QWidget {
 public:
  TPageControl(QWidget* parent, const char* name);

  // A new page at the end of the row, visible.
  TTabSheet* AddPage(const char* name, const std::string& caption);
  const std::vector<TTabSheet*>& Pages() const { return pages_; }

  void SetTabVisible(TTabSheet* page, bool visible);
  bool TabVisible(const TTabSheet* page) const;
  // The page shown, or null when no page is visible.
  TTabSheet* ActivePage() const;
  // Shows the page (made visible first); OnChange is not called, as the VCL calls it only for
  // the user's choice.
  void SetActivePage(TTabSheet* page);
  // The user chose another page.
  std::function<void()> OnChange;
  // Goes to the next (or previous) visible page as the user's choice.
  void SelectNextPage(bool forward);

  QTabBar* TabBar() const { return tabs_; }
  // Where every page lies in the control.
  QRect PageRect() const;

  static constexpr int kTabHeight = 24;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TTabSheet;
  void Adopt(TTabSheet* page);
  int IndexOf(const TTabSheet* page) const;
  void Layout();
  void ShowCurrent();

  QTabBar* tabs_;
  std::vector<TTabSheet*> pages_;
  bool changing_ = false;
};

}  // namespace zt
