#include "forms/edit.h"

#include <QMouseEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

#include "forms/text_fit.h"

namespace zt {
namespace {

// The parent's colour shows through: the base colour the control would paint is clear.
void ShowParentColour(QWidget* widget) {
  QPalette p = widget->palette();
  p.setColor(QPalette::Base, Qt::transparent);
  widget->setPalette(p);
}

QString FromCrLf(const std::string& text) {
  return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

TEdit::TEdit(QWidget* parent, const char* name) : QLineEdit(parent) {
  setObjectName(name);
  setReadOnly(true);
  setFrame(false);
  // Not reached by Tab, but a click still puts the caret in it for copying.
  setFocusPolicy(Qt::ClickFocus);
  ShowParentColour(this);
}

void TEdit::SetText(const std::string& text) {
  text_ = text;
  ShowText();
}

void TEdit::ShowText() {
  const QString whole = QString::fromStdString(text_);
  QString shown = whole;
  if (!hasFocus()) {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    // The edit keeps 2 pixels on each side of its text and one for the caret; a text wider
    // than the rest would scroll.
    shown = ElideText(whole, fontMetrics(), contents.width() - 2 * 2 - 1);
  }
  if (shown != text()) setText(shown);
  setCursorPosition(0);
  if (hint_.empty()) setToolTip(shown == whole ? QString() : PlainToolTip(whole));
}

void TEdit::SetHint(const std::string& hint) {
  hint_ = hint;
  setToolTip(PlainToolTip(QString::fromStdString(hint)));
  if (hint_.empty()) ShowText();
}

void TEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  ShowText();
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  ShowText();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  ShowText();
}

void TEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) ShowText();
}

void TEdit::SetLinkStyle() {
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::Text, QColor(0, 0, 255));
  setPalette(p);
  setCursor(Qt::PointingHandCursor);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The base class finishes its selection handling before the handler runs. A release outside the
  // edit, as after dragging a selection out of it, is no click.
  QLineEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick(this);
}

TMemo::TMemo(QWidget* parent, const char* name) : QPlainTextEdit(parent) {
  setObjectName(name);
  setReadOnly(true);
  ShowParentColour(this);
  // The text is painted on the viewport, a widget of its own whose background fill would cover the
  // parent.
  viewport()->setAutoFillBackground(false);
  SetScrollBars(false);
}

void TMemo::SetText(const std::string& text) {
  // Kept so that Text returns the CR LF breaks that the conversion for display replaces.
  text_ = text;
  setPlainText(FromCrLf(text));
}

void TMemo::SetScrollBars(bool both) {
  const Qt::ScrollBarPolicy policy = both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
  setVerticalScrollBarPolicy(policy);
  setHorizontalScrollBarPolicy(policy);
}

void TMemo::SetBorderless() {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::ClickFocus);
}

}  // namespace zt
