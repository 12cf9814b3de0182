/*
 * Stores what an on-screen key shows and paints it. The setters for text, type, fonts and
 * selection keep the value and request an update, and the paint event passes to DrawItem, which
 * draws either a frame of the key-cap image or a classic raised face. Both ways put the key text
 * at the top left and the glyph, or the data text when there is no glyph, at the bottom right. The
 * sharing mode decides whether the key-cap image is copied or referred to, so it is set before the
 * image.
 */
#include "viskbd/key_btn.h"

#include <QPainter>

#include "forms/form.h"
#include "platform/qt/system_metrics.h"
#include "viskbd/key_image.h"

namespace zt {
namespace {

// GDI's LineTo leaves out each segment's end point; the edges of a classic key are drawn
// with that rule. Segments are horizontal or vertical.
void PolyLine(QPainter& canvas, std::initializer_list<QPoint> points) {
  const QPoint* a = points.begin();
  // Needs at least one point, as the walk starts at the second.
  for (const QPoint* b = a + 1; b != points.end(); a = b, ++b) {
    // The comparisons give -1, 0 or 1 on each axis. From (0, 30) to (0, 0) the step is (0, -1), so
    // the line stops at (0, 1).
    QPoint step((b->x() > a->x()) - (b->x() < a->x()), (b->y() > a->y()) - (b->y() < a->y()));
    // Two equal points would otherwise draw one pixel, where LineTo draws none.
    if (step.isNull()) continue;
    canvas.drawLine(*a, *b - step);
  }
}

QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A text drawn with its top-left at (x, y), on one line, without mnemonics.
void TextOut(QPainter& canvas, int x, int y, const QString& text) {
  // Measures with the canvas font, so callers set the font before calling.
  QFontMetrics metrics(canvas.font());
  canvas.drawText(QRect(x, y, metrics.horizontalAdvance(text) + 1, metrics.height()),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

TKeyBtn::TKeyBtn(QWidget* owner) : QPushButton(owner) {
  // Keeps a click or the Tab key from moving the keyboard focus to the key.
  setFocusPolicy(Qt::NoFocus);
  setFont(FormFont());
  dataFont_ = FaceFont({"Symbol"}, 21, true);
}

TKeyBtn::~TKeyBtn() = default;

void TKeyBtn::SetKeyText(const std::string& text) {
  keyText_ = text;
  Repaint();
}

void TKeyBtn::SetKeyData(const std::u16string& data) {
  keyData_ = data;
  Repaint();
}

void TKeyBtn::SetKeyType(TKeyBtnType type) {
  keyType_ = type;
  Repaint();
}

void TKeyBtn::SetDataFont(const QFont& font) {
  dataFont_ = font;
  Repaint();
}

void TKeyBtn::SetSelected(bool selected) {
  selected_ = selected;
  Repaint();
}

void TKeyBtn::SetDisplayUnderlyingChar(bool value) {
  displayUnderlyingChar_ = value;
  Repaint();
}

void TKeyBtn::SetShareBitmap(bool value) {
  // Setting the current mode again returns here and so keeps the image; a real change leaves the
  // key without one until SetKeyBitmap is called.
  if (value == shareBitmap_) return;
  shareBitmap_ = value;
  // Sharing frees the key's own image and holds none; owning again starts empty and drops
  // (never frees) the shared one.
  own_ = QImage();
  shared_ = nullptr;
}

void TKeyBtn::SetKeyBitmap(const QImage* bitmap) {
  // In shared mode the pointer is read at each paint, so the image must outlive the key or be
  // replaced first.
  if (shareBitmap_)
    shared_ = bitmap;
  else
    own_ = bitmap ? *bitmap : QImage();
  // SetParametersRec does not repaint by itself; a handler that changes the parameters here has
  // them shown by the update that follows.
  if (OnKeyBitmapChanged) OnKeyBitmapChanged(this);
  Repaint();
}

void TKeyBtn::SetKeyGlyph(const QImage* bitmap) {
  // The glyph is copied whatever the sharing mode. Null clears it, which brings the data text
  // back.
  glyph_ = bitmap ? *bitmap : QImage();
  Repaint();
}

int TKeyBtn::BitmapFrame(bool down, bool selected, TKeyBtnType type) {
  // Selection wins over the type: a selected control key shows the same frames as a selected
  // normal one.
  if (selected) return down ? kFrameSelectedDown : kFrameSelectedUp;
  if (type == kbtControl) return down ? kFrameControlDown : kFrameControlUp;
  return down ? kFrameNormalDown : kFrameNormalUp;
}

QColor TKeyBtn::TextColor() const {
  // Tested first, so a disabled key ignores its selection. A control key uses the lighter face
  // colour because its own face is the shadow colour.
  if (!isEnabled()) return keyType_ == kbtControl ? GetSysColor(COLOR_BTNFACE) : QColor(Qt::black);
  return GetSysColor(selected_ ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
}

void TKeyBtn::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  DrawItem(canvas, isDown());
}

void TKeyBtn::DrawItem(QPainter& canvas, bool down) {
  const QImage* bitmap = KeyBitmap();
  // A shared key without an image has a null pointer and an owning key a null image; both get the
  // classic face.
  if (bitmap && !bitmap->isNull()) {
    DrawBitmapKey(canvas, down, selected_);
    return;
  }
  // R in the Windows manner: Right and Bottom lie just outside.
  int left = 0, top = 0, right = width(), bottom = height();
  const bool control = keyType_ == kbtControl;
  QColor face = GetSysColor(control ? COLOR_BTNSHADOW : COLOR_BTNFACE);
  if (down) {
    canvas.setPen(QPen(GetSysColor(COLOR_BTNSHADOW), 1));
    canvas.setBrush(selected_ && !control ? GetSysColor(COLOR_HIGHLIGHT) : face);
    // A one-pixel outline reaches one past the given size, hence the - 1: a key 30 wide is
    // outlined on columns 0 to 29.
    canvas.drawRect(left, top, right - left - 1, bottom - top - 1);
  } else {
    canvas.fillRect(left, top, right - left, bottom - top,
                    selected_ ? GetSysColor(COLOR_HIGHLIGHT) : face);
    canvas.setPen(QPen(GetSysColor(COLOR_BTNHIGHLIGHT), 1));
    PolyLine(canvas, {{left, bottom}, {left, top}, {right, top}});
    canvas.setPen(QPen(Qt::black, 1));
    // Drawn after the highlight to take over its ends. On a 30 x 30 key it covers row 29 and
    // column 29; the last point is at -1 so that row 0 is included.
    PolyLine(canvas, {{left, bottom - 1}, {right - 1, bottom - 1}, {right - 1, top - 1}});
    canvas.setPen(QPen(GetSysColor(COLOR_BTNSHADOW), 1));
    PolyLine(canvas, {{left + 1, bottom - 2}, {right - 2, bottom - 2}, {right - 2, top}});
  }
  ++left, ++top, --right, --bottom;
  canvas.setFont(font());
  // Shifts the contents by one pixel while pressed: the key text moves from (4, 4) to (5, 5).
  if (down) ++left, ++top, ++right, ++bottom;
  canvas.setBackgroundMode(Qt::TransparentMode);
  canvas.setPen(TextColor());
  if (displayUnderlyingChar_ || control)
    TextOut(canvas, left + 3, top + 3, QString::fromStdString(keyText_));
  if (!glyph_.isNull()) {
    canvas.drawImage(right - glyph_.width() - 3, bottom - glyph_.height() - 3, glyph_);
  } else {
    canvas.setFont(dataFont_);
    QString data = ToQString(keyData_);
    QFontMetrics metrics(dataFont_);
    TextOut(canvas, right - metrics.horizontalAdvance(data) - 1, bottom - metrics.height() - 1,
            data);
  }
  if (hasFocus() && selected_) {
    canvas.setPen(QPen(GetSysColor(COLOR_WINDOWFRAME), 1, Qt::DotLine));
    canvas.setBrush(GetSysColor(COLOR_BTNFACE));
    canvas.drawRect(rect().adjusted(4, 4, -5, -5));
  }
}

void TKeyBtn::DrawBitmapKey(QPainter& canvas, bool down, bool selected) {
  const int frame = BitmapFrame(down, selected, keyType_);
  const int d = down ? 1 : 0;
  // Painted first because the texts and the glyph go on top of it.
  DrawKeyBitmap(canvas, params_, width(), height(), frame, *KeyBitmap());
  canvas.setBackgroundMode(Qt::TransparentMode);
  QFont capFont = font();
  QStringList families = capFont.families();
  // The cap font comes first and the key's own families stay behind it as fallbacks.
  families.prepend(QString::fromStdString(params_.CapFont.Name));
  capFont.setFamilies(families);
  SetFontSize(capFont, params_.CapFont.Size);
  canvas.setFont(capFont);
  canvas.setPen(TextColor());
  if (displayUnderlyingChar_ || keyType_ == kbtControl)
    TextOut(canvas, params_.TextPos[d].X, params_.TextPos[d].Y, QString::fromStdString(keyText_));
  if (!glyph_.isNull()) {
    // GlyphPos is the bottom right corner, so the size is subtracted: a 16 x 16 glyph at (38, 36)
    // is drawn from (22, 20).
    canvas.drawImage(params_.GlyphPos[d].X - glyph_.width(),
                     params_.GlyphPos[d].Y - glyph_.height(), glyph_);
  } else {
    canvas.setFont(dataFont_);
    QString data = ToQString(keyData_);
    QFontMetrics metrics(dataFont_);
    TextOut(canvas, params_.GlyphPos[d].X - metrics.horizontalAdvance(data) - 1,
            params_.GlyphPos[d].Y - metrics.height() - 1, data);
  }
}

}  // namespace zt
