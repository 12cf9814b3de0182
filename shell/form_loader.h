#pragma once

#include <memory>
#include <string>

#include "forms/form.h"

class QWidget;

namespace zt {

class TPackage;
struct TKeyboardInfo;

// The one way the program opens its dialogs: each entry creates the window (the product's
// "_Zentyp" class) with its owner (null: no owner), calls its setters, shows it modally,
// reads its outputs and frees it, also when an exception passes, which goes on to the
// caller. Each returns the modal result (mrOk, mrCancel, mrYes, mrNo).

// The about box; the "View licence" link is shown only with an OnLicence handler.
int ShowAboutForm(QWidget* owner, TNotifyEvent onLicence);
// The product's setup wizard with its Start Menu choice: mrCancel without showing anything
// when its creation failed (its set-up files are missing); else, with Silent, the result of
// the install procedure run without the wizard (mrOk installed, mrCancel failed), which
// needs no display; else the result of the wizard shown.
int ShowAppInstallForm(QWidget* owner, bool createStartMenu, bool silent);
// A local HTML page in a window of the given caption and help context.
int ShowHTMLForm(QWidget* owner, const std::string& caption, const std::string& fileName,
                 int helpContext);
// The file-association question: mrYes, mrNo or mrCancel; DontAskAgain is the check box.
int ShowAssociateForm(QWidget* owner, bool& dontAskAgain);
int ShowUninstallKeyboardForm(QWidget* owner, bool isPackage, const std::string& keyboardName);
int ShowUninstallPackageForm(QWidget* owner, bool isPackage, const std::string& packageName,
                             const std::string& keyboardName, bool keyboardInPackage,
                             bool& uninstallFonts);
// The form's icon becomes the program's icon resource IconResId.
int ShowUninstallProductForm(QWidget* owner, int iconResId, bool isProduct, bool& uninstallFonts);

// The install confirmation of a package (its unpacked files in TempPath, with its trailing
// backslash) or of a single keyboard; either may be null, and the package wins. mrOk
// Install, mrCancel, mrYes "&Advanced...". Without an owner the window is one of its own
// on the desktop, with its own task-bar entry.
int ShowInstallForm(QWidget* owner, const TPackage* package, const TKeyboardInfo* keyboardInfo,
                    const std::string& fileName, const std::string& tempPath);

// The package viewer (mode 0 view, 1 install) of a package or a keyboard; with a package the
// keyboard information is ignored. mrOk Install (install mode), mrCancel Cancel or Close.
int ShowViewPackageForm(QWidget* owner, const TPackage* package, const TKeyboardInfo* keyboardInfo,
                        int mode, const std::string& fileName, const std::string& tempPath);

// The common pattern of the entries: Prepare(form) calls the setters, Read(form) takes the
// outputs after the window has closed.
template <class TFormClass, class Prepare, class Read>
int ShowLoadedForm(QWidget* owner, Prepare&& prepare, Read&& read) {
  std::unique_ptr<TFormClass> form(new TFormClass(owner));
  prepare(*form);
  const int result = form->ShowModal();
  read(*form);
  return result;
}

// Puts the shell's windows behind the form loader of install/form_loader.h, and its icons
// behind the application icon of install/application_icon.h, for install code and start-up;
// the main block calls it once the application object exists.
void RegisterFormLoader();

// The main configuration window as the program's main window, shown until it closes; the
// exit status of the run: 0, or 1 when there is no display to show it on (then nothing is
// created or written).
int RunMainForm();

// The about box of the "-a" switch: no owner and no licence link. False when it could not be
// shown (no display).
bool ShowAboutFromCommandLine();

}  // namespace zt
