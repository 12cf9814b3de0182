/*
 * Converts key-cap layout parameters between a record and a text of keyword(list) groups, loads
 * key-cap images and paints one frame of them. The text reader consumes its input from the front,
 * handing each group's list to small helpers that shorten it item by item. The painter takes the
 * record that the reader yields, and its left and right border widths decide how a frame is cut.
 */
#include "viskbd/visual_keyboard_parameters.h"

#include <QPainter>

#include "platform/rtl.h"

// The key-cap images are compiled into this static library; a library's resources are
// registered by hand, or the linker leaves them out.
static void InitKeyCapImages() {
  // The macro declares a function at global scope, so it has to be expanded outside any namespace.
  Q_INIT_RESOURCE(viskbd);
}

namespace zt {
namespace {

const char* const SInvalidParameters = "Invalid parameters string.";

// Takes the next item of an argument list: the text before the first ",", or all that is
// left.
std::string TakeItem(std::string& list) {
  // With no comma, find gives npos and substr takes the whole rest. An exhausted list keeps
  // yielding "", which TakeInteger turns into 0, so "5,6" read as a rectangle gives 5, 6, 0, 0.
  list = Trim(list);
  size_t comma = list.find(',');
  std::string item = list.substr(0, comma);
  list = comma == std::string::npos ? "" : list.substr(comma + 1);
  return item;
}

int32_t TakeInteger(std::string& list) {
  return StrToIntDef(TakeItem(list), 0);
}

void TakeRect(std::string& list, TParamRect& r) {
  r.Left = TakeInteger(list);
  r.Top = TakeInteger(list);
  r.Right = TakeInteger(list);
  r.Bottom = TakeInteger(list);
}

void TakePoint(std::string& list, TParamPoint& p) {
  p.X = TakeInteger(list);
  p.Y = TakeInteger(list);
}

}  // namespace

const std::array<TKeyBitmapDetails, 1> KeyBitmaps{{
    {"Smooth", "KEYCAPSMOOTH",
     "borderup(5,5,5,5) borderdown(5,5,5,5) textpos(5,5,6,6) glyphpos(26,25,27,26) overlap(0,0) "
     "capfont(Arial,7)"},
}};

// Keywords and item order must match StringToKeyBtnParameters. A font name holding "," or ")"
// would not read back whole.
std::string KeyBtnParametersToString(const TKeyBtnParameters& p) {
  return Format(
      "borderup(%d,%d,%d,%d) borderdown(%d,%d,%d,%d) textpos(%d,%d,%d,%d) "
      "glyphpos(%d,%d,%d,%d) overlap(%d,%d) capfont(%s,%d)",
      {p.BorderUp.Left,   p.BorderUp.Top,   p.BorderUp.Right,   p.BorderUp.Bottom,
       p.BorderDown.Left, p.BorderDown.Top, p.BorderDown.Right, p.BorderDown.Bottom,
       p.TextPos[0].X,    p.TextPos[0].Y,   p.TextPos[1].X,     p.TextPos[1].Y,
       p.GlyphPos[0].X,   p.GlyphPos[0].Y,  p.GlyphPos[1].X,    p.GlyphPos[1].Y,
       p.Overlap.X,       p.Overlap.Y,      p.CapFont.Name,     p.CapFont.Size});
}

// Groups may come in any order; absent ones stay zero and a repeated one overwrites the earlier.
// Text without a further complete "(...)" ends the reading without an error.
TKeyBtnParameters StringToKeyBtnParameters(const std::string& text) {
  TKeyBtnParameters result;
  std::string rest = text;
  for (;;) {
    rest = Trim(rest);
    size_t open = rest.find('(');
    if (open == std::string::npos) return result;
    // Case is ignored, but a blank before "(" stays in the keyword and makes it unknown.
    std::string keyword = LowerCase(rest.substr(0, open));
    rest = rest.substr(open + 1);
    size_t close = rest.find(')');
    if (close == std::string::npos) return result;
    std::string list = rest.substr(0, close);
    rest = rest.substr(close + 1);
    if (keyword == "borderup") {
      TakeRect(list, result.BorderUp);
    } else if (keyword == "borderdown") {
      TakeRect(list, result.BorderDown);
    } else if (keyword == "textpos") {
      TakePoint(list, result.TextPos[0]);
      TakePoint(list, result.TextPos[1]);
    } else if (keyword == "glyphpos") {
      TakePoint(list, result.GlyphPos[0]);
      TakePoint(list, result.GlyphPos[1]);
    } else if (keyword == "overlap") {
      TakePoint(list, result.Overlap);
    } else if (keyword == "capfont") {
      result.CapFont.Name = TakeItem(list);
      result.CapFont.Size = TakeInteger(list);
    } else {
      throw EKeyBtnParameters(SInvalidParameters);
    }
  }
}

bool SameRect(const TParamRect& a, const TParamRect& b) {
  return a == b;
}

QImage LoadKeyBitmapResource(const std::string& resourceName) {
  // The static's initializer runs once, on the first call, before the image path is looked up.
  static const bool registered = (InitKeyCapImages(), true);
  (void)registered;
  return QImage(QStringLiteral(":/viskbd/") + QString::fromStdString(resourceName), "BMP");
}

void DrawKeyBitmap(QPainter& canvas, const TKeyBtnParameters& params, int width, int height,
                   int frame, const QImage& bitmap) {
  // An image 120 wide has frames of 20, so frame 3 starts at x 60.
  const int fw = bitmap.width() / 6, bh = bitmap.height(), x0 = fw * frame;
  canvas.save();
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // All four edges must be zero to stretch the whole frame; otherwise height is unused and the key
  // is painted bh high.
  if (SameRect(params.BorderUp, TParamRect{})) {
    canvas.drawImage(QRect(0, 0, width, height), bitmap, QRect(x0, 0, fw, bh));
  } else {
    const int l = params.BorderUp.Left, r = params.BorderUp.Right;
    canvas.drawImage(QRect(0, 0, l, bh), bitmap, QRect(x0, 0, l, bh));
    // With borders of 5, a frame of 20 and a width of 40, 10 source columns are stretched over 30.
    canvas.drawImage(QRect(l, 0, width - r - l, bh), bitmap, QRect(x0 + l, 0, fw - r - l, bh));
    canvas.drawImage(QRect(width - r, 0, r, bh), bitmap, QRect(x0 + fw - r, 0, r, bh));
  }
  canvas.restore();
}

}  // namespace zt
