#pragma once

#include <QLabel>
#include <functional>
#include <string>

namespace zt {

// A label: its caption is always plain text (names from packages and keyboards may hold
// markup or "&", shown as they are). Sized to its caption unless AutoSize is off; a label of
// fixed size on one line shows a caption too long for it cut, ending in "...", with the whole
// caption as its tooltip.
class TLabel : public QLabel {
 public:
  TLabel(QWidget* parent, const char* name);

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetAutoSize(bool autoSize);
  // A word-wrapped label of fixed size grows downwards, up to maxHeight, when its caption
  // needs more lines than it has room for: names from packages can be long. Such a label
  // also breaks a word too long for its width, rather than cut it off.
  void FitHeight(int maxHeight);
  // Blue and underlined with the hand cursor, as the program's links look.
  void SetLinkStyle();
  // The caption's "&" letter becomes an accelerator that moves the focus to `control`.
  void SetFocusControl(QWidget* control);

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Shows the caption as it fits the label's size now.
  void ShowCaption();

  bool autoSize_ = true;
  bool doubleClicked_ = false;
  std::string caption_;
};

}  // namespace zt
