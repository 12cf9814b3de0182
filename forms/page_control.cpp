#include "forms/page_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyleOption>
#include <QTabBar>

namespace zt {

TTabSheet::TTabSheet(TPageControl* pageControl, const char* name, const std::string& caption)
    : QWidget(pageControl), caption_(caption) {
  setObjectName(name);
  // Adopt reads Caption(), so caption_ must be set by now; the initializer list sees to it.
  pageControl->Adopt(this);
}

void TTabSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window coming back from the taskbar shows its page again without a page change.
  if (!event->spontaneous() && OnShow) OnShow();
}

TPageControl::TPageControl(QWidget* parent, const char* name) : QWidget(parent) {
  setObjectName(name);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QString::fromUtf8(name) + "Tabs");
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int) {
    ShowCurrent();
    if (!changing_ && OnChange) OnChange();
  });
  // The page keys reach whatever control has the focus first, and some take them (a list
  // moves by Ctrl+PgDn): they are seen on their way there.
  qApp->installEventFilter(this);
}

bool TPageControl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isVisible()) return false;
  auto* target = static_cast<QWidget*>(watched);
  if (target->window() != window()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods =
      key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  bool forward;
  if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_PageDown))
    forward = true;
  else if ((mods == (Qt::ControlModifier | Qt::ShiftModifier) &&
            (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab)) ||
           (mods == Qt::ControlModifier && key->key() == Qt::Key_PageUp))
    forward = false;
  else
    return false;
  SelectNextPage(forward);
  return true;
}

void TPageControl::SelectNextPage(bool forward) {
  const int count = tabs_->count();
  const int from = tabs_->currentIndex();
  for (int step = 1; step < count; ++step) {
    const int i = ((from + (forward ? step : -step)) % count + count) % count;
    if (!tabs_->isTabVisible(i) || !tabs_->isTabEnabled(i)) continue;
    tabs_->setCurrentIndex(i);
    // A control of the page that went keeps no focus: unless the new page took it when it
    // showed, its first control takes it.
    QWidget* focus = window()->focusWidget();
    if (!focus || !focus->isVisible()) {
      TTabSheet* page = ActivePage();
      QWidget* first = page->nextInFocusChain();
      while (first != page && !(page->isAncestorOf(first) && first->isEnabled() &&
                                first->isVisible() && (first->focusPolicy() & Qt::TabFocus)))
        first = first->nextInFocusChain();
      (first != page ? first : tabs_)->setFocus(Qt::TabFocusReason);
    }
    return;
  }
}

TTabSheet* TPageControl::AddPage(const char* name, const std::string& caption) {
  return new TTabSheet(this, name, caption);
}

void TPageControl::Adopt(TTabSheet* page) {
  // The page goes in before its tab: the first tab added becomes current and signals at once, and
  // ActivePage then indexes pages_.
  pages_.push_back(page);
  changing_ = true;
  tabs_->addTab(QString::fromStdString(page->Caption()));
  changing_ = false;
  // Placed now: a control not yet shown hears of no resize, and its pages' controls are laid
  // out by their sizes before the window shows.
  Layout();
  ShowCurrent();
}

int TPageControl::IndexOf(const TTabSheet* page) const {
  for (size_t i = 0; i < pages_.size(); i++)
    if (pages_[i] == page) return static_cast<int>(i);
  return -1;
}

void TPageControl::SetTabVisible(TTabSheet* page, bool visible) {
  const int i = IndexOf(page);
  if (i < 0) return;
  // Hiding the current tab makes the bar move to another one, which must not count as the user's
  // choice.
  changing_ = true;
  tabs_->setTabVisible(i, visible);
  changing_ = false;
  ShowCurrent();
}

bool TPageControl::TabVisible(const TTabSheet* page) const {
  const int i = IndexOf(page);
  return i >= 0 && tabs_->isTabVisible(i);
}

TTabSheet* TPageControl::ActivePage() const {
  const int i = tabs_->currentIndex();
  // The index of a hidden tab counts as no page.
  if (i < 0 || !tabs_->isTabVisible(i)) return nullptr;
  return pages_[static_cast<size_t>(i)];
}

void TPageControl::SetActivePage(TTabSheet* page) {
  const int i = IndexOf(page);
  if (i < 0) return;
  changing_ = true;
  tabs_->setTabVisible(i, true);
  tabs_->setCurrentIndex(i);
  changing_ = false;
  ShowCurrent();
}

QRect TPageControl::PageRect() const {
  // A control of 400 by 300 pixels gives a page at (4, 24) of 392 by 272.
  return QRect(4, kTabHeight, width() - 8, height() - kTabHeight - 4);
}

void TPageControl::ShowCurrent() {
  TTabSheet* active = ActivePage();
  for (TTabSheet* page : pages_)
    page->setVisible(page == active);
}

void TPageControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TPageControl::Layout() {
  tabs_->setGeometry(2, 0, width() - 4, kTabHeight - 2);
  for (TTabSheet* page : pages_)
    page->setGeometry(PageRect());
}

void TPageControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  // The frame starts 2 pixels above the pages' top and reaches the bottom edge: at height 300 it
  // covers 278 pixels from y = 22.
  frame.rect = QRect(0, kTabHeight - 2, width(), height() - kTabHeight + 2);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = tabs_->sizeHint();
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

}  // namespace zt
