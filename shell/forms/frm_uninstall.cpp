#include "shell/forms/frm_uninstall.h"

#include <QCheckBox>
#include <QPushButton>

#include "forms/controls.h"
#include "platform/prompter.h"
#include "platform/rtl.h"
#include "shell/forms/icons.h"

namespace zt {

TfrmUninstall::TfrmUninstall(QWidget* owner) : TForm(owner) {
  setObjectName("frmUninstall");
  SetBorderStyle(bsSingle);
  SetClientSize(377, 133);
  SetHelpContext(1350);

  lblUninstall = NewLabel("lblUninstall", 8, 16);
  lblUninstall->SetAutoSize(false);
  lblUninstall->setWordWrap(true);
  lblUninstall->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblUninstall->resize(361, 37);

  chkNoFonts = NewCheckBox("chkNoFonts", "Don't uninstall fonts", 128, 76, 121, 17);
  chkNoFonts->setChecked(true);

  cmdOK = NewButton("cmdOK", "OK", 112, 100, 73, 25, mrOk);
  cmdCancel = NewButton("cmdCancel", "Cancel", 192, 100, 73, 25, mrCancel);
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
  lblUninstall->FitHeight(chkNoFonts->y() - lblUninstall->y() - 4);
}

}  // namespace zt
