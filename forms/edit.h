#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <string>

namespace zt {

// A value shown on a form as the VCL's read-only edit without a border: the text can be
// selected and copied but not changed, it is drawn in its parent's colour, and Tab passes it
// by. Text from packages and keyboards shows exactly as it is; a text too long for the edit
// shows cut, ending in "...", with the whole text as its tooltip (an edit with a hint keeps
// the hint), and whole while the edit has the focus, so that it can be copied.
class TEdit : public QLineEdit {
 public:
  TEdit(QWidget* parent, const char* name);

  void SetText(const std::string& text);
  // The whole text, also while an elided one is shown.
  std::string Text() const { return text_; }
  // The tooltip; the forms keep an edit's link address here.
  void SetHint(const std::string& hint);
  std::string Hint() const { return hint_; }
  // Blue (0, 0, 255) and underlined with the hand cursor, as the program's links look.
  void SetLinkStyle();

  int Tag = 0;
  // A left click on the edit; the handler is told the edit.
  std::function<void(TEdit* sender)> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Shows the text whole or elided to the room the edit has now.
  void ShowText();

  std::string text_;
  std::string hint_;
};

// Several lines of text, read-only, in the parent's colour, as the VCL's read-only memo.
class TMemo : public QPlainTextEdit {
 public:
  TMemo(QWidget* parent, const char* name);

  // Shows the text as plain text; its CR LF line breaks are line breaks.
  void SetText(const std::string& text);
  std::string Text() const { return text_; }
  // Both scroll bars always, as a memo with ScrollBars ssBoth has them; or each only when
  // the text needs it.
  void SetScrollBars(bool both);
  // No frame, and Tab passes the memo by.
  void SetBorderless();

 private:
  std::string text_;
};

}  // namespace zt
