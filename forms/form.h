#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <string>

#include "forms/align.h"

class QCheckBox;
class QPushButton;

namespace zt {

class TLabel;
class TWebBrowser;

// A notify event: a handler that is told which object raised it.
using TNotifyEvent = std::function<void(QObject* sender)>;

enum TFormBorderStyle {
  bsDialog,    // fixed size, title bar with the close button only
  bsSingle,    // fixed size
  bsSizeable,  // resizable
};

// Where a window opens (the VCL's Position): over its owner, or on the screen when it has
// none; or centred on the screen whatever its owner.
enum TPosition { poOwnerFormCenter, poScreenCenter };

// The buttons of the title bar besides the close box (which comes with the system menu).
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

// The default face of the program's windows (8 point, 11 pixels high), falling back to a
// face of the same width where the first ones are missing.
QFont FormFont();
// A font of the first face of the list that the machine has, then the usual fallbacks.
QFont FaceFont(std::initializer_list<const char*> faces, int pixelSize, bool bold = false);
QFont FaceFont(const std::string& face, int pixelSize, bool bold = false);
QFont FaceFont(QStringList families, int pixelSize, bool bold = false);

// The help context of a control or window (0: none, the parent's applies).
void SetHelpContext(QWidget* widget, int context);
int HelpContextOf(const QWidget* widget);
// The context that F1 on `widget` opens: its own, else the nearest parent's.
int NearestHelpContext(const QWidget* widget);
// The help page of a context, inside the help file: "context/<n>.html".
std::string HelpContextPage(int context);
// Opens the page of the context in the help viewer through the help hook in force; nothing
// without a hook or for context 0.
void ShowHelpContext(int context);

// Application.OnActivate: runs when the program becomes the active one again after the user
// worked in another; an empty handler clears it.
void SetApplicationOnActivate(std::function<void()> handler);

// The base of every window of the program: a modal dialog laid out by hand in pixels, as its
// description gives it (client size, positions, sizes and anchors), with the modal results
// of the VCL. Buttons with a modal result close the window with it; Escape and the title
// bar's close give mrCancel. F1 opens the help page of the nearest help context.
class TForm : public QDialog {
  Q_OBJECT

 public:
  explicit TForm(QWidget* owner);
  ~TForm() override;

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetClientSize(int width, int height);
  void SetBorderStyle(TFormBorderStyle style, bool maximizeButton = false);
  void SetBorderIcons(unsigned icons);
  // The title bar's context-help button beside the close button (where the window manager
  // draws one).
  void SetHelpButton(bool shown);
  void SetMinimizeButton(bool shown);
  // A window of its own on the desktop, with its own task-bar entry, whatever else the
  // program shows. Without it, a window made without an owner is one of its own only when it
  // is the program's first (it becomes the main window); opened while another shows, it
  // belongs to that one, as a window made with an owner does: transient for it and off the
  // task bar.
  void SetOwnTaskbarEntry();
  void SetColor(const QColor& color);
  void SetPosition(TPosition position) { position_ = position; }
  TPosition Position() const { return position_; }
  void SetHelpContext(int context) { zt::SetHelpContext(this, context); }
  int HelpContext() const { return HelpContextOf(this); }
  // The control that has the focus when the window opens.
  void SetActiveControl(QWidget* control) { activeControl_ = control; }
  void SetAnchors(QWidget* control, unsigned anchors) { zt::SetAnchors(control, anchors); }

  // Shows the window modally and returns its modal result. Without a display nothing can
  // be asked: the window is not shown, one line on standard error says so, and the result
  // is mrCancel.
  int ShowModal();
  int ModalResult() const { return result(); }
  // Closes the window with the result (as setting the VCL's ModalResult does).
  void SetModalResult(int modalResult) { done(modalResult); }

  // Shows the window without waiting for it (a main window): it runs with the event loop.
  void Show();
  // Closes the window; a window shown by Show reports it through `finished`.
  void Close();

  void reject() override;

  // Runs when the window becomes the active window of the program.
  std::function<void()> OnActivate;

 protected:
  // The window's controls, placed at (left, top) in its client area, or in the parent given
  // (a panel of the window).
  TLabel* NewLabel(const char* name, int left, int top, const std::string& caption = "",
                   QWidget* parent = nullptr);
  QPushButton* NewButton(const char* name, const std::string& caption, int left, int top, int width,
                         int height, int modalResult = 0, QWidget* parent = nullptr);
  QCheckBox* NewCheckBox(const char* name, const std::string& caption, int left, int top, int width,
                         int height);
  // The button that Enter presses. (A cancel button is one with mrCancel: Escape gives the
  // same result.)
  void SetDefaultButton(QPushButton* button);

  // Called each time the window is about to be shown, after it has been laid out.
  virtual void FormShow() {}

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ApplyWindowFlags();
  // Decides, as the window is about to show, whose window it is (see SetOwnTaskbarEntry).
  void SettleOwner();

  bool sizeable_ = false;
  bool maximizeButton_ = false;
  unsigned borderIcons_ = biSystemMenu;
  bool helpButton_ = false;
  bool minimizeButton_ = false;
  bool ownTaskbarEntry_ = false;
  bool settled_ = false;  // SettleOwner has run
  bool owned_ = false;    // it found an owner
  TPosition position_ = poOwnerFormCenter;
  QPointer<QWidget> activeControl_;
};

}  // namespace zt
