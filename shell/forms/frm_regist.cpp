/*
 * Lays out a fixed-size yes/no/cancel dialog with a "don't ask again" check box; the buttons carry
 * their modal results, so the caller reads the answer from those and from chkDontAsk.
 */
#include "shell/forms/frm_regist.h"

#include <QCheckBox>
#include <QPushButton>

#include "forms/controls.h"
#include "platform/prompter.h"

namespace zt {

TfrmRegist::TfrmRegist(QWidget* owner) : TForm(owner) {
  setObjectName("frmRegist");
  SetBorderStyle(bsDialog);
  SetClientSize(265, 121);
  SetHelpContext(1150);
  SetCaption("Quenderwick Zentyp");

  lblQuestion = NewLabel("lblQuestion", 8, 8);
  lblQuestion->SetAutoSize(false);
  lblQuestion->setWordWrap(true);
  lblQuestion->resize(248, 39);
  lblQuestion->SetCaption(
      "Quenderwick Zentyp is not the application associated with .ztp and .ztx files.  Do you "
      "wish to associate these file types with Zentyp?");

  chkDontAsk = NewCheckBox("chkDontAsk", "&Don't ask me this anymore", 8, 56, 149, 17);
  // Passes 56 - 8 - 4 = 44, the room from the label's top to 4 pixels above the check box, so
  // chkDontAsk must be created first.
  lblQuestion->FitHeight(chkDontAsk->y() - lblQuestion->y() - 4);

  cmdYes = NewButton("cmdYes", "&Yes", 16, 88, 73, 25, mrYes);
  cmdNo = NewButton("cmdNo", "&No", 96, 88, 73, 25, mrNo);
  cmdCancel = NewButton("cmdCancel", "Cancel", 176, 88, 73, 25, mrCancel);
  SetDefaultButton(cmdYes);
  SetActiveControl(cmdYes);
}

}  // namespace zt
