#pragma once

// The product's windows. Each adds nothing to its base form: the form loader creates these,
// so that a product built on the same forms can change them in one place.
#include "shell/forms/frm_about.h"
#include "shell/forms/frm_app_install.h"
#include "shell/forms/frm_html.h"
#include "shell/forms/frm_main.h"
#include "shell/forms/frm_regist.h"
#include "shell/forms/frm_uninstall.h"
#include "shell/forms/frm_view.h"

namespace zt {

class TfrmAbout_Zentyp : public TfrmAbout {
  Q_OBJECT
 public:
  using TfrmAbout::TfrmAbout;
};

class TfrmAppInstall_Zentyp : public TfrmAppInstall {
  Q_OBJECT
 public:
  using TfrmAppInstall::TfrmAppInstall;
};

class TfrmHTML_Zentyp : public TfrmHTML {
  Q_OBJECT
 public:
  using TfrmHTML::TfrmHTML;
};

class TfrmMain_Zentyp : public TfrmMain {
  Q_OBJECT
 public:
  using TfrmMain::TfrmMain;
};

class TfrmRegist_Zentyp : public TfrmRegist {
  Q_OBJECT
 public:
  using TfrmRegist::TfrmRegist;
};

class TfrmUninstall_Zentyp : public TfrmUninstall {
  Q_OBJECT
 public:
  using TfrmUninstall::TfrmUninstall;
};

class TfrmViewPackage_Zentyp : public TfrmViewPackage {
  Q_OBJECT
 public:
  using TfrmViewPackage::TfrmViewPackage;
};

}  // namespace zt
