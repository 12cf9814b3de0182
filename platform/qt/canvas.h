#pragma once

#include <QColor>
#include <QRect>
#include <string>

class QPainter;

namespace zt {

// The system colours the program's own drawing names, taken from the application's palette
// so that they follow the desktop as Windows' do.
enum TSysColor {
  clWindow,
  clWindowText,
  clHighlight,
  clHighlightText,
  clBtnFace,
  clBtnText,
  clGrayText,
  cl3DLight,
};
QColor SysColor(TSysColor color);

// Text drawing as the Windows canvas does it, always as one plain line: no "&" prefix
// processing, no markup, so names show exactly as they are.
// TextRect: the text from (x, y) (its top left), clipped to `rect`.
void TextRect(QPainter& canvas, const QRect& rect, int x, int y, const std::string& text);
// DrawText with DT_SINGLELINE | DT_NOPREFIX: at the top left of `rect`, clipped to it.
void DrawTextSingleLine(QPainter& canvas, const QRect& rect, const std::string& text);
int TextWidth(const QPainter& canvas, const std::string& text);

}  // namespace zt
