#include "shell/forms/frm_uninstall.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "forms/controls.h"
#include "platform/prompter.h"
#include "platform/rtl.h"
#include "shell/forms/icons.h"

namespace zt {
namespace {

// The layout as drawn; a long question pushes what is below it down.
constexpr int kClientWidth = 377, kClientHeight = 133;
constexpr int kQuestionTop = 16, kQuestionHeight = 37;
constexpr int kFontsTop = 76, kButtonsTop = 100;
// What the window's frame and caption take beyond its client area.
constexpr int kFrameAllowance = 60;

}  // namespace

TfrmUninstall::TfrmUninstall(QWidget* owner) : TForm(owner) {
  setObjectName("frmUninstall");
  SetBorderStyle(bsSingle);
  SetClientSize(kClientWidth, kClientHeight);
  SetHelpContext(1350);

  lblUninstall = NewLabel("lblUninstall", 8, kQuestionTop);
  lblUninstall->SetAutoSize(false);
  lblUninstall->setWordWrap(true);
  lblUninstall->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblUninstall->resize(361, kQuestionHeight);

  chkNoFonts = NewCheckBox("chkNoFonts", "Don't uninstall fonts", 128, kFontsTop, 121, 17);
  chkNoFonts->setChecked(true);

  cmdOK = NewButton("cmdOK", "OK", 112, kButtonsTop, 73, 25, mrOk);
  cmdCancel = NewButton("cmdCancel", "Cancel", 192, kButtonsTop, 73, 25, mrCancel);
  SetDefaultButton(cmdOK);
  SetActiveControl(cmdOK);

  FormCreate();
}

bool TfrmUninstall::GetUninstallFonts() const {
  return !chkNoFonts->isChecked();
}

void TfrmUninstall::FormCreate() {
  setWindowIcon(ProgramIcon(1));
}

void TfrmUninstall::FormShow() {
  // Names are arguments, never formats: a name holding "%1" stays as it is.
  if (IsProduct) {
    SetCaption("Uninstall Quenderwick Zentyp");
    lblUninstall->SetCaption("Uninstall Quenderwick Zentyp?");
    chkNoFonts->setVisible(true);
  } else if (!IsPackage) {
    SetCaption(Format("Uninstall keyboard '%0:s'", {KeyboardName}));
    lblUninstall->SetCaption(Format("Uninstall Zentyp keyboard '%0:s'?", {KeyboardName}));
    chkNoFonts->setVisible(false);
  } else {
    SetCaption(Format("Uninstall package '%0:s'", {PackageName}));
    lblUninstall->SetCaption(
        KeyboardInPackage
            ? Format(
                  "The keyboard '%1:s' is a part of package '%0:s'.\r\nUninstall entire package?",
                  {PackageName, KeyboardName})
            : Format("Uninstall Zentyp package '%0:s'?", {PackageName}));
    chkNoFonts->setVisible(true);
  }
  FitQuestion();
}

void TfrmUninstall::FitQuestion() {
  // The question wraps within its width, and the window grows downward to hold it, the
  // check box and the buttons moving with it, up to the screen's height.
  int grow = std::max(0, lblUninstall->heightForWidth(lblUninstall->width()) - kQuestionHeight);
  if (QScreen* s = screen())
    grow = std::min(grow,
                    std::max(0, s->availableGeometry().height() - kFrameAllowance - kClientHeight));
  lblUninstall->resize(lblUninstall->width(), kQuestionHeight + grow);
  chkNoFonts->move(chkNoFonts->x(), kFontsTop + grow);
  cmdOK->move(cmdOK->x(), kButtonsTop + grow);
  cmdCancel->move(cmdCancel->x(), kButtonsTop + grow);
  SetClientSize(kClientWidth, kClientHeight + grow);
}

}  // namespace zt
