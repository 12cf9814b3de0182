#include "forms/form.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QVariant>
#include <algorithm>
#include <cstdio>

#include "forms/controls.h"
#include "forms/help_hook.h"
#include "forms/window_placement.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/qt/owned_windows.h"
#include "platform/registry/registry.h"

namespace zt {
namespace {

const char* const kHelpContextProperty = "helpContext";

// Faces close to the Windows dialog face in width and line height (13 pixels at 11), so that
// the fixed layouts hold their text; the last ones are on every machine with fontconfig.
const char* const kFallbackFaces[] = {"DejaVu Sans Condensed", "Liberation Sans", "Arial",
                                      "Nimbus Sans",           "DejaVu Sans",     "Sans Serif"};

}  // namespace

QFont FaceFont(std::initializer_list<const char*> faces, int pixelSize, bool bold) {
  QStringList families;
  for (const char* face : faces)
    families << QString::fromUtf8(face);
  return FaceFont(families, pixelSize, bold);
}

QFont FaceFont(const std::string& face, int pixelSize, bool bold) {
  return FaceFont(QStringList{QString::fromStdString(face)}, pixelSize, bold);
}

QFont FaceFont(QStringList families, int pixelSize, bool bold) {
  for (const char* face : kFallbackFaces)
    families << QString::fromUtf8(face);
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont FormFont() {
  return FaceFont({"Tahoma", "MS Sans Serif"}, 11);
}

void SetHelpContext(QWidget* widget, int context) {
  widget->setProperty(kHelpContextProperty, context);
}

int HelpContextOf(const QWidget* widget) {
  return widget->property(kHelpContextProperty).toInt();
}

int NearestHelpContext(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget())
    if (int context = HelpContextOf(widget)) return context;
  return 0;
}

std::string HelpContextPage(int context) {
  return "context/" + std::to_string(context) + ".html";
}

void ShowHelpContext(int context) {
  THookHelpSystem* hook = THookHelpSystem::Active();
  if (!hook || context == 0) return;
  // As with the help hook's own pages: the file goes in unquoted, the result is not looked at.
  WinExec("hh.exe mk:@MSITStore:" + hook->HelpFile() + "::/" + HelpContextPage(context),
          SW_SHOWNORMAL);
}

TForm::TForm(QWidget* owner) : QDialog(owner) {
  setFont(FormFont());
  setModal(true);
  SetBorderStyle(bsDialog);
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

std::string TForm::Caption() const {
  return windowTitle().toStdString();
}

void TForm::SetClientSize(int width, int height) {
  if (sizeable_)
    resize(width, height);
  else
    setFixedSize(width, height);
  // A window not yet shown hears of its new size only when it shows.
  AlignControls(this);
}

void TForm::ApplyWindowFlags() {
  // A dialog is kept with (transient for) its owner; a window of its own is a plain top-level
  // window. A window with a minimise box in its border icons is one of its own too.
  const bool ownWindow = ownTaskbarEntry_ || (borderIcons_ & biMinimize) || (settled_ && !owned_);
  Qt::WindowFlags flags =
      (ownWindow ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((borderIcons_ & biMaximize) || maximizeButton_) flags |= Qt::WindowMaximizeButtonHint;
  if (helpButton_) flags |= Qt::WindowContextHelpButtonHint;
  if (minimizeButton_ || (borderIcons_ & biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
}

void TForm::SettleOwner() {
  QWidget* owner = parentWidget()     ? parentWidget()->window()
                   : ownTaskbarEntry_ ? nullptr
                                      : OwnerForNewWindow(this);
  settled_ = true;
  owned_ = owner != nullptr;
  ApplyWindowFlags();
  KeepWithOwner(this, owner);
}

void TForm::SetHelpButton(bool shown) {
  helpButton_ = shown;
  ApplyWindowFlags();
}

void TForm::SetMinimizeButton(bool shown) {
  minimizeButton_ = shown;
  ApplyWindowFlags();
}

void TForm::SetOwnTaskbarEntry() {
  ownTaskbarEntry_ = true;
  ApplyWindowFlags();
}

void TForm::SetBorderStyle(TFormBorderStyle style, bool maximizeButton) {
  maximizeButton_ = maximizeButton;
  sizeable_ = style == bsSizeable;
  ApplyWindowFlags();
  if (sizeable_) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setFixedSize(size());
  }
}

void TForm::SetBorderIcons(unsigned icons) {
  borderIcons_ = icons;
  ApplyWindowFlags();
}

void TForm::SetColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, color);
  setPalette(p);
  setAutoFillBackground(true);
}

int TForm::ShowModal() {
  if (!Machine().hasDisplay) {
    // Named as it would be shown: some windows set their caption when shown.
    FormShow();
    std::fprintf(stderr,
                 "ztshell: the window \"%s\" needs a display and was not shown; cancelled.\n",
                 Caption().c_str());
    setResult(mrCancel);
    return mrCancel;
  }
  setResult(mrNone);
  // The window waits for a person: no registry group may hold its locks meanwhile.
  InterruptRegistryGroups();
  SettleOwner();
  return exec();
}

void TForm::Show() {
  setModal(false);
  setResult(mrNone);
  SettleOwner();
  show();
}

void TForm::Close() {
  done(mrCancel);
}

void TForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && OnActivate) OnActivate();
}

void SetApplicationOnActivate(std::function<void()> handler) {
  static QMetaObject::Connection connection;
  QObject::disconnect(connection);
  if (!handler) return;
  connection = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                                [handler](Qt::ApplicationState state) {
                                  if (state == Qt::ApplicationActive) handler();
                                });
}

void TForm::reject() {
  done(mrCancel);
}

void TForm::keyPressEvent(QKeyEvent* event) {
  // F1 that no control took reaches the window: the focused control's context, else ours.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ShowHelpContext(NearestHelpContext(focus && isAncestorOf(focus) ? focus : this));
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

TLabel* TForm::NewLabel(const char* name, int left, int top, const std::string& caption,
                        QWidget* parent) {
  auto* label = new TLabel(parent ? parent : this, name);
  label->move(left, top);
  label->SetCaption(caption);
  return label;
}

QPushButton* TForm::NewButton(const char* name, const std::string& caption, int left, int top,
                              int width, int height, int modalResult, QWidget* parent) {
  auto* button = new QPushButton(QString::fromStdString(caption), parent ? parent : this);
  button->setObjectName(name);
  button->setGeometry(left, top, width, height);
  button->setAutoDefault(false);
  if (modalResult != 0)
    connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
  return button;
}

QCheckBox* TForm::NewCheckBox(const char* name, const std::string& caption, int left, int top,
                              int width, int height) {
  auto* box = new QCheckBox(QString::fromStdString(caption), this);
  box->setObjectName(name);
  // The host style's box and gap are wider than Windows' 13 pixels: the caption stays whole.
  box->setGeometry(left, top, std::max(width, box->sizeHint().width()), height);
  return box;
}

void TForm::SetDefaultButton(QPushButton* button) {
  // As with the VCL: Enter presses the default button unless another button has the focus.
  for (QPushButton* b : findChildren<QPushButton*>())
    b->setAutoDefault(true);
  button->setDefault(true);
}

void TForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // Before the window is mapped: the window manager frames it where it is to be.
  if (position_ == poScreenCenter) PlaceFrame(this, ScreenArea());
  FormShow();
  if (activeControl_) activeControl_->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace zt
