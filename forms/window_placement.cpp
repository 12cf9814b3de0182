#include "forms/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/server_placement.h"

namespace zt {
namespace {

QMargins Decorations(const QWidget* window) {
  const QRect frame = window->frameGeometry(), client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

// Where a frame of that size goes in `area`.
QPoint Aligned(const QRect& area, const QSize& frame, Qt::Alignment alignment) {
  int x = area.left() + (area.width() - frame.width()) / 2;
  int y = area.top() + (area.height() - frame.height()) / 2;
  if (alignment & Qt::AlignLeft) x = area.left();
  if (alignment & Qt::AlignRight) x = area.right() + 1 - frame.width();
  if (alignment & Qt::AlignTop) y = area.top();
  if (alignment & Qt::AlignBottom) y = area.bottom() + 1 - frame.height();
  return {x, y};
}

// Keeps the rule of one window and places it again when its decorations change.
class FramePlacer : public QObject {
 public:
  static constexpr const char* kName = "zt_frame_placer";
  explicit FramePlacer(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kName);
    window->installEventFilter(this);
  }

  void Place(const QRect& area, Qt::Alignment alignment) {
    area_ = area;
    alignment_ = alignment;
    placing_ = true;
    triesLeft_ = kTries;
    WatchSurface();
    Apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window's own surface hears first that it is shown on the screen: the client may
    // not move when the window manager frames it, so no move need follow.
    if (watched == window_ && event->type() == QEvent::Show) WatchSurface();
    const bool mayHaveChanged = event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                event->type() == QEvent::Show || event->type() == QEvent::Expose;
    if (placing_ && mayHaveChanged && Decorations(window_) != placedWith_) Apply();
    return false;
  }

 private:
  void WatchSurface() {
    if (window_->windowHandle()) window_->windowHandle()->installEventFilter(this);
  }

  void Apply() {
    placedWith_ = Decorations(window_);
    // A top-level window's position is that of its frame.
    window_->move(Aligned(area_, window_->size().grownBy(placedWith_), alignment_));
    // Once framed, the same in the server's pixels, which a scaled position cannot always say.
    const qreal scale = window_->devicePixelRatioF();
    const QRect device(qRound(area_.left() * scale), qRound(area_.top() * scale),
                       qRound(area_.width() * scale), qRound(area_.height() * scale));
    const bool framed = PlaceFrameOnServer(window_, window_->size() * scale, device, alignment_);
    // Shown but not framed yet: the window manager may frame it without an event that tells
    // the window, so look again shortly, for a second at most (without one it never is).
    if (!framed && window_->isVisible() && triesLeft_ > 0) {
      --triesLeft_;
      QTimer::singleShot(20, this, [this] { Apply(); });
    }
  }

  QWidget* window_;
  QRect area_;
  Qt::Alignment alignment_;
  bool placing_ = false;
  static constexpr int kTries = 50;
  int triesLeft_ = 0;
  QMargins placedWith_;
};

}  // namespace

void PlaceFrame(QWidget* window, const QRect& area, Qt::Alignment alignment) {
  auto* placer = static_cast<FramePlacer*>(
      window->findChild<QObject*>(FramePlacer::kName, Qt::FindDirectChildrenOnly));
  if (!placer) placer = new FramePlacer(window);
  placer->Place(area, alignment);
}

QRect ScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect();
}

}  // namespace zt
