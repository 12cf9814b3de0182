/*
 * Draws a panel's edge by hand in the palette's dark and light colours, with QFrame's own frame
 * turned off.
 */
#include "forms/panel.h"

#include <QPainter>
#include <QPalette>

#include "forms/align.h"

namespace zt {

TPanel::TPanel(QWidget* parent, const char* name, TPanelBevel bevel) : QFrame(parent) {
  setObjectName(name);
  setFrameShape(QFrame::NoFrame);
  SetBevel(bevel);
}

void TPanel::SetBevel(TPanelBevel bevel) {
  bevel_ = bevel;
  switch (bevel) {
    case bvLowered:
      setContentsMargins(1, 1, 1, 1);
      break;
    default:
      // The line is drawn under the children, which lie where the layout puts them.
      setContentsMargins(0, 0, 0, 0);
      break;
  }
  // New margins change the area the aligned children share. The repaint is asked for separately,
  // as going from bvNone to bvTopLine changes no margin.
  AlignControls(this);
  update();
}

void TPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (bevel_ == bvNone) return;
  QPainter p(this);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  const int r = width() - 1, b = height() - 1;
  if (bevel_ == bvTopLine) {
    p.setPen(shadow);
    p.drawLine(0, 0, r, 0);
    p.setPen(light);
    p.drawLine(0, 1, r, 1);
    return;
  }
  // The light lines are drawn last and so take the bottom left and top right corners.
  p.setPen(shadow);
  p.drawLine(0, 0, r, 0);
  p.drawLine(0, 0, 0, b);
  p.setPen(light);
  p.drawLine(0, b, r, b);
  p.drawLine(r, 0, r, b);
}

}  // namespace zt
