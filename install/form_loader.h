#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace zt {

class TPackage;
struct TKeyboardInfo;

// The windows that install code and start-up open, as plain calls without Qt. The shell
// puts its windows in place at start-up (RegisterFormLoader in shell/form_loader.h); tests
// script them. Each entry returns the window's modal result (mrOk, mrCancel, mrYes, mrNo).
// Every window is made without an owner, as the installers ask for them.
class FormLoader : public Service {
 public:
  // The about box without the licence link.
  virtual int ShowAboutForm() = 0;
  // The product's setup wizard: mrOk once it has installed, mrCancel when it did not (its
  // set-up files are missing, it failed, or the user cancelled). Silent installs without
  // showing it and needs no display.
  virtual int ShowAppInstallForm(bool createStartMenu, bool silent) = 0;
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
  // The install confirmation and the viewer (mode 0 view, 1 install) of a package or a
  // keyboard file: either may be null. The window copies the keyboard record and keeps only
  // a reference to the package, which must outlive the call. TempPath is the folder (with
  // a trailing backslash) of the unpacked package files, empty for a keyboard. The
  // confirmation answers mrOk (Install), mrCancel or mrYes ("&Advanced..."); the viewer
  // mrOk (Install, install mode only) or mrCancel.
  virtual int ShowInstallForm(const TPackage* package, const TKeyboardInfo* keyboardInfo,
                              const std::string& fileName, const std::string& tempPath) = 0;
  virtual int ShowViewPackageForm(const TPackage* package, const TKeyboardInfo* keyboardInfo,
                                  int mode, const std::string& fileName,
                                  const std::string& tempPath) = 0;

  // Until the shell registers its windows there are none: every entry says on standard error
  // that it needs a window and returns mrCancel, leaving the outputs false.
  static std::unique_ptr<FormLoader> CreateHost(Platform&);
};

// The install confirmation as the installers ask for it: the viewer in install mode when
// the user's option "use advanced install" is "1", else the simple window, followed by the
// viewer when the user chose "&Advanced...". The result is the last window's: the callers
// install on mrOk only.
int ShowInstallDialog(const TPackage* package, const TKeyboardInfo* keyboardInfo,
                      const std::string& fileName, const std::string& tempPath);

}  // namespace zt
