/*
 * Lays out a widget's children from rules kept in one helper object per parent, which the first
 * SetAlign or SetAnchors creates. An event filter runs Apply when the parent is resized or an
 * aligned child is shown or hidden. Apply places anchored children first and aligned ones second,
 * so a visible control registered both ways ends up where its alignment puts it. It then goes on
 * into aligned children that have a placement of their own.
 */
#include "forms/align.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

namespace zt {
namespace {

// The placing of one parent's children; a child object of the parent, so it goes with it.
class ChildPlacement : public QObject {
 public:
  explicit ChildPlacement(QWidget* parent) : QObject(parent), parent_(parent) {
    setObjectName(kName);
    parent->installEventFilter(this);
  }

  static ChildPlacement* Of(QWidget* parent, bool create) {
    if (!parent) return nullptr;
    // Without Q_OBJECT the type test matches a plain QObject too, so it is the name that picks out
    // the placement. Direct children only, as a nested panel's placement has the same name.
    auto* placement = parent->findChild<ChildPlacement*>(kName, Qt::FindDirectChildrenOnly);
    if (!placement && create) placement = new ChildPlacement(parent);
    return placement;
  }

  void Align(QWidget* control, TAlign align) {
    // Aligning a control again replaces its entry and moves it behind the others of its kind.
    std::erase_if(aligned_, [&](const Aligned& a) { return a.control == control; });
    if (align != alNone) {
      aligned_.push_back({control, align});
      control->installEventFilter(this);
    }
    Apply();
  }

  void Anchor(QWidget* control, unsigned anchors) {
    std::erase_if(anchored_, [&](const Anchored& a) { return a.control == control; });
    anchored_.push_back({control, anchors, control->geometry(), parent_->size()});
  }

  void Apply() {
    const QSize now = parent_->size();
    for (const Anchored& a : anchored_)
      if (a.control) a.control->setGeometry(Anchored::Place(a, now));

    QRect free = parent_->contentsRect();
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
      for (const Aligned& a : aligned_) {
        QWidget* c = a.control;
        // isHidden is the child's own state; isVisible would be false for children of a window not
        // yet shown.
        if (!c || a.align != kind || c->isHidden()) continue;
        QRect r;
        switch (kind) {
          case alTop:
            r = QRect(free.left(), free.top(), free.width(), c->height());
            free.setTop(free.top() + c->height());
            break;
          case alBottom:
            // QRect's bottom() is top + height - 1, hence the + 1: in a free area 100 high from 0,
            // a child 20 high gets top 80 and the free area then ends at 79.
            r = QRect(free.left(), free.bottom() + 1 - c->height(), free.width(), c->height());
            free.setBottom(free.bottom() - c->height());
            break;
          case alLeft:
            r = QRect(free.left(), free.top(), c->width(), free.height());
            free.setLeft(free.left() + c->width());
            break;
          case alRight:
            r = QRect(free.right() + 1 - c->width(), free.top(), c->width(), free.height());
            free.setRight(free.right() - c->width());
            break;
          default:
            // The free area is not reduced, so several alClient children lie over each other.
            r = free;
            break;
        }
        c->setGeometry(r);
        // A hidden window delivers no resize events until it is shown: the child's own
        // children are placed now.
        if (ChildPlacement* inner = Of(c, false)) inner->Apply();
      }
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((watched == parent_ && type == QEvent::Resize) ||
        (watched != parent_ && (type == QEvent::ShowToParent || type == QEvent::HideToParent)))
      Apply();
    return false;
  }

 private:
  static constexpr const char* kName = "zt_childPlacement";

  struct Aligned {
    QPointer<QWidget> control;
    TAlign align;
  };
  struct Anchored {
    QPointer<QWidget> control;
    unsigned anchors;
    QRect original;
    QSize client;

    // Works from the recorded geometry, not the current one, so rounding does not add up over
    // resizes. For left 150, width 40 and a parent going from 200 to 260 wide: akRight gives left
    // 210, both sides give width 100, neither gives 169 * 260 / 200 - 20 = 199.
    static QRect Place(const Anchored& a, QSize now) {
      QRect r = a.original;
      const int dw = now.width() - a.client.width();
      const int dh = now.height() - a.client.height();
      if ((a.anchors & akLeft) && (a.anchors & akRight))
        r.setWidth(r.width() + dw);
      else if (a.anchors & akRight)
        r.moveLeft(r.left() + dw);
      else if (!(a.anchors & akLeft) && a.client.width() > 0)
        r.moveLeft(r.center().x() * now.width() / a.client.width() - r.width() / 2);
      if ((a.anchors & akTop) && (a.anchors & akBottom))
        r.setHeight(r.height() + dh);
      else if (a.anchors & akBottom)
        r.moveTop(r.top() + dh);
      else if (!(a.anchors & akTop) && a.client.height() > 0)
        r.moveTop(r.center().y() * now.height() / a.client.height() - r.height() / 2);
      return r;
    }
  };

  QWidget* parent_;
  std::vector<Aligned> aligned_;
  std::vector<Anchored> anchored_;
};

}  // namespace

void SetAlign(QWidget* control, TAlign align) {
  // The rule stays with the parent the control has now; without a parent nothing is recorded.
  if (ChildPlacement* p = ChildPlacement::Of(control->parentWidget(), true))
    p->Align(control, align);
}

void SetAnchors(QWidget* control, unsigned anchors) {
  if (ChildPlacement* p = ChildPlacement::Of(control->parentWidget(), true))
    p->Anchor(control, anchors);
}

void AlignControls(QWidget* parent) {
  if (ChildPlacement* p = ChildPlacement::Of(parent, false)) p->Apply();
}

}  // namespace zt
