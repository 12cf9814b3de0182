#include "shell/forms/frm_about.h"

#include <QPushButton>

#include "core/product_urls.h"
#include "core/system_services.h"
#include "core/url.h"
#include "core/version_info.h"
#include "forms/controls.h"
#include "platform/prompter.h"
#include "shell/forms/icons.h"

namespace zt {

TfrmAbout::TfrmAbout(QWidget* owner) : TForm(owner) {
  setObjectName("frmAbout");
  SetBorderStyle(bsDialog);
  SetClientSize(342, 233);
  SetColor(Qt::white);
  SetHelpContext(1250);
  SetCaption("About Quenderwick Zentyp");

  imgZentyp = new QLabel(this);
  imgZentyp->setObjectName("imgZentyp");
  imgZentyp->setGeometry(14, 15, 33, 33);
  imgZentyp->setPixmap(ProgramIcon(1).pixmap(32, 32));

  lblTitle = NewLabel("lblTitle", 56, 12);
  lblTitle->setFont(FaceFont({"Verdana", "DejaVu Sans"}, 17));
  lblTitle->SetCaption("Quenderwick Zentyp");
  lblTitle->OnDblClick = [this] { lblTitleDblClick(); };

  lblVersion = NewLabel("lblVersion", 56, 36);
  QFont bold = font();
  bold.setBold(true);
  lblVersion->setFont(bold);

  lblWebsite = NewLabel("lblWebsite", 16, 61, SZentypWebsite);
  lblWebsite->SetLinkStyle();
  lblWebsite->OnClick = [this] { lblWebsiteClick(); };

  lblCopyright = NewLabel("lblCopyright", 16, 173);

  lblLicence = NewLabel("lblLicence", 16, 206, "View licence");
  lblLicence->SetLinkStyle();
  lblLicence->OnClick = [this] { lblLicenceClick(); };

  // OK has no click handler; the mrOk given here is what ends the dialog.
  cmdOK = NewButton("cmdOK", "OK", 169, 195, 75, 25, mrOk);
  SetDefaultButton(cmdOK);
  SetActiveControl(cmdOK);

  FormCreate();
  SetAnchors(lblCopyright, akLeft | akBottom);
  SetAnchors(cmdOK, akBottom);
}

void TfrmAbout::FormCreate() {
  lblVersion->SetCaption("Version " + GetVersionString());
  lblCopyright->SetCaption(GetCopyright());
}

// Runs at each showing, since OnLicence is still empty while the constructor runs. lblLicenceClick
// tests it again because the handler can also be called directly.
void TfrmAbout::FormShow() {
  lblLicence->setVisible(static_cast<bool>(OnLicence));
}

void TfrmAbout::lblLicenceClick() {
  if (OnLicence) OnLicence(this);
}

void TfrmAbout::lblWebsiteClick() {
  OpenURL(lblWebsite->Caption());
}

void TfrmAbout::lblTitleDblClick() {
  ShowMessage(IsAdministrator() ? "Administrator" : "Unprivileged user");
}

}  // namespace zt
