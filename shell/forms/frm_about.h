#pragma once

#include "forms/form.h"

class QLabel;
class QPushButton;

namespace zt {

// The about box: the product's name, version, web site and copyright, and a link to the
// licence when the caller has one to show.
class TfrmAbout : public TForm {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* owner);

  TNotifyEvent OnLicence;

  QLabel* imgZentyp;
  TLabel* lblTitle;
  TLabel* lblVersion;
  TLabel* lblWebsite;
  TLabel* lblCopyright;
  TLabel* lblLicence;
  QPushButton* cmdOK;

  void FormCreate();
  void FormShow() override;
  void lblLicenceClick();
  void lblWebsiteClick();
  void lblTitleDblClick();
};

}  // namespace zt
