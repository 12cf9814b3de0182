#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace zt {

// The windows that install code and start-up open, as plain calls without Qt. The shell
// puts its windows in place at start-up (RegisterFormLoader in shell/form_loader.h); tests
// script them. Each entry returns the window's modal result (mrOk, mrCancel, mrYes, mrNo).
// Every window is made without an owner, as the installers ask for them.
class FormLoader : public Service {
 public:
  // The about box without the licence link.
  virtual int ShowAboutForm() = 0;
  // The file-association question: mrYes, mrNo or mrCancel; DontAskAgain takes the state of
  // its check box whatever closed it.
  virtual int ShowAssociateForm(bool& dontAskAgain) = 0;
  // The uninstall confirmations: mrOk or mrCancel. UninstallFonts is true when the user
  // cleared "Don't uninstall fonts".
  virtual int ShowUninstallKeyboardForm(bool isPackage, const std::string& keyboardName) = 0;
  virtual int ShowUninstallPackageForm(bool isPackage, const std::string& packageName,
                                       const std::string& keyboardName, bool keyboardInPackage,
                                       bool& uninstallFonts) = 0;
  virtual int ShowUninstallProductForm(int iconResId, bool isProduct, bool& uninstallFonts) = 0;

  // Until the shell registers its windows there are none: every entry says on standard error
  // that it needs a window and returns mrCancel, leaving the outputs false.
  static std::unique_ptr<FormLoader> CreateHost(Platform&);
};

}  // namespace zt
