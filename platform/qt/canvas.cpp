/*
 * Maps system colour names to palette colours and draws single lines of clipped text.
 * DrawTextSingleLine goes through TextRect, which measures with the canvas's current font, as
 * TextWidth does. SysColor asks for the palette on each call, so a changed palette takes effect at
 * the next use.
 */
#include "platform/qt/canvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace zt {

QColor SysColor(TSysColor color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case clWindow:
      return palette.color(QPalette::Active, QPalette::Base);
    case clWindowText:
      return palette.color(QPalette::Active, QPalette::Text);
    case clHighlight:
      return palette.color(QPalette::Active, QPalette::Highlight);
    case clHighlightText:
      return palette.color(QPalette::Active, QPalette::HighlightedText);
    case clBtnFace:
      return palette.color(QPalette::Active, QPalette::Button);
    case clBtnText:
      return palette.color(QPalette::Active, QPalette::ButtonText);
    case clGrayText:
      // The same text role as clWindowText, but from the disabled group.
      return palette.color(QPalette::Disabled, QPalette::Text);
    case cl3DLight:
      return palette.color(QPalette::Active, QPalette::Midlight);
  }
  return Qt::black;
}

void TextRect(QPainter& canvas, const QRect& rect, int x, int y, const std::string& text) {
  canvas.save();
  // Intersecting can only narrow a clip the caller has set; restore brings that clip back.
  canvas.setClipRect(rect, Qt::IntersectClip);
  const QFontMetrics metrics(canvas.font());
  // drawText takes the baseline while y is the top: y 10 with an ascent of 12 draws at 22.
  canvas.drawText(QPoint(x, y + metrics.ascent()), QString::fromStdString(text));
  canvas.restore();
}

void DrawTextSingleLine(QPainter& canvas, const QRect& rect, const std::string& text) {
  TextRect(canvas, rect, rect.left(), rect.top(), text);
}

int TextWidth(const QPainter& canvas, const std::string& text) {
  return QFontMetrics(canvas.font()).horizontalAdvance(QString::fromStdString(text));
}

}  // namespace zt
