#include "forms/controls.h"

#include <QMouseEvent>
#include <QPalette>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "forms/text_fit.h"

namespace zt {

TLabel::TLabel(QWidget* parent, const char* name) : QLabel(parent) {
  setObjectName(name);
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

namespace {

// A word longer than this may be broken anywhere: a zero-width space after each of its
// characters lets a word-wrapped label break it where the width ends.
constexpr qsizetype kLongWord = 24;

QString BreakableLongWords(const QString& text) {
  QString out;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !text[i].isSpace()) continue;
    QStringView word = QStringView(text).mid(start, i - start);
    if (word.size() > kLongWord) {
      for (qsizetype j = 0; j < word.size(); ++j) {
        out += word[j];
        // Never between the halves of a surrogate pair.
        if (!word[j].isHighSurrogate() && j + 1 < word.size()) out += QChar(0x200B);
      }
    } else {
      out += word;
    }
    if (i < text.size()) out += text[i];
    start = i + 1;
  }
  return out;
}

}  // namespace

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  ShowCaption();
  if (autoSize_) adjustSize();
}

void TLabel::ShowCaption() {
  // A line break in a caption is CR LF, as the system writes it; the label breaks on LF.
  QString text =
      QString::fromStdString(caption_).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (wordWrap()) {
    setText(BreakableLongWords(text));
    return;
  }
  QString shown = text;
  if (!autoSize_) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
      line = ElideText(line, fontMetrics(), contentsRect().width());
    shown = lines.join(QLatin1Char('\n'));
  }
  if (shown != this->text()) setText(shown);
  setToolTip(shown == text ? QString() : PlainToolTip(text));
}

void TLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (!autoSize_ && !wordWrap()) ShowCaption();
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange && !autoSize_ && !wordWrap()) ShowCaption();
}

std::string TLabel::Caption() const {
  return caption_;
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  ShowCaption();
  if (autoSize_) adjustSize();
}

void TLabel::FitHeight(int maxHeight) {
  const int needed = heightForWidth(width());
  if (needed > height()) resize(width(), std::min(needed, maxHeight));
}

void TLabel::SetLinkStyle() {
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Qt::blue);
  setPalette(p);
  setCursor(Qt::PointingHandCursor);
  if (autoSize_) adjustSize();
}

void TLabel::SetFocusControl(QWidget* control) {
  setBuddy(control);
  // The accelerator's "&" is not shown, so the label is sized again.
  if (autoSize_) adjustSize();
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // As in the VCL, the second click of a double-click is no click of its own: a link opens
  // once.
  const bool secondOfDouble = std::exchange(doubleClicked_, false);
  if (!secondOfDouble && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  doubleClicked_ = true;
  if (OnDblClick) OnDblClick();
}

}  // namespace zt
