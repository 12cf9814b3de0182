#pragma once

#include <string>

#include "forms/form.h"

class QCheckBox;
class QPushButton;

namespace zt {

// The confirmation before a keyboard, a package or the whole product is uninstalled, with
// the choice to keep the fonts.
class TfrmUninstall : public TForm {
  Q_OBJECT

 public:
  explicit TfrmUninstall(QWidget* owner);

  TLabel* lblUninstall;
  QCheckBox* chkNoFonts;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  void SetIsPackage(bool value) { IsPackage = value; }
  void SetKeyboardName(const std::string& name) { KeyboardName = name; }
  void SetIsProduct(bool value) { IsProduct = value; }
  void SetKeyboardInPackage(bool value) { KeyboardInPackage = value; }
  void SetPackageName(const std::string& name) { PackageName = name; }
  // True when the user cleared "Don't uninstall fonts".
  bool GetUninstallFonts() const;

  void FormCreate();
  void FormShow() override;

 private:
  void FitQuestion();

  bool IsPackage = false;
  std::string KeyboardName;
  bool IsProduct = false;
  bool KeyboardInPackage = false;
  std::string PackageName;
};

}  // namespace zt
