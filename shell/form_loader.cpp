#include "shell/form_loader.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <cstdio>

#include "install/application_icon.h"
#include "install/form_loader.h"
#include "platform/platform.h"
#include "platform/prompter.h"
#include "shell/forms/frm_install.h"
#include "shell/forms/icons.h"
#include "shell/forms/zentyp_forms.h"

namespace zt {
namespace {

// Being generic, it fits any form class and can stand in for either step: ShowAssociateForm passes
// it as the setup step, the others as the reading step.
auto NoOutputs = [](auto&) {};

// The shell's windows for install code and start-up: made without an owner, they belong to
// the window in front when there is one (TForm::SetOwnTaskbarEntry).
class QtFormLoader : public FormLoader {
 public:
  // The zt:: prefix is needed in these overrides. Inside the class the bare name finds the member,
  // which hides the free function and does not take the owner argument. The empty braces stand for
  // no licence handler.
  int ShowAboutForm() override { return zt::ShowAboutForm(nullptr, {}); }
  int ShowAppInstallForm(bool createStartMenu, bool silent) override {
    return zt::ShowAppInstallForm(nullptr, createStartMenu, silent);
  }
  int ShowAssociateForm(bool& dontAskAgain) override {
    return zt::ShowAssociateForm(nullptr, dontAskAgain);
  }
  int ShowUninstallKeyboardForm(bool isPackage, const std::string& keyboardName) override {
    return zt::ShowUninstallKeyboardForm(nullptr, isPackage, keyboardName);
  }
  int ShowUninstallPackageForm(bool isPackage, const std::string& packageName,
                               const std::string& keyboardName, bool keyboardInPackage,
                               bool& uninstallFonts) override {
    return zt::ShowUninstallPackageForm(nullptr, isPackage, packageName, keyboardName,
                                        keyboardInPackage, uninstallFonts);
  }
  int ShowUninstallProductForm(int iconResId, bool isProduct, bool& uninstallFonts) override {
    return zt::ShowUninstallProductForm(nullptr, iconResId, isProduct, uninstallFonts);
  }
  int ShowInstallForm(const TPackage* package, const TKeyboardInfo* keyboardInfo,
                      const std::string& fileName, const std::string& tempPath) override {
    return zt::ShowInstallForm(nullptr, package, keyboardInfo, fileName, tempPath);
  }
  int ShowViewPackageForm(const TPackage* package, const TKeyboardInfo* keyboardInfo, int mode,
                          const std::string& fileName, const std::string& tempPath) override {
    return zt::ShowViewPackageForm(nullptr, package, keyboardInfo, mode, fileName, tempPath);
  }
};

// The application's icon drawn from the program's icons.
class QtApplicationIcon : public ApplicationIcon {
 public:
  void Set(int iconResId) override {
    // The base class handles the id first, then Qt's application-wide icon follows it.
    ApplicationIcon::Set(iconResId);
    QApplication::setWindowIcon(ProgramIcon(iconResId));
  }
};

}  // namespace

int ShowAboutForm(QWidget* owner, TNotifyEvent onLicence) {
  // Moving out of the captured parameter is sound because the setup step runs exactly once, before
  // this function returns.
  return ShowLoadedForm<TfrmAbout_Zentyp>(
      owner, [&](TfrmAbout& f) { f.OnLicence = std::move(onLicence); }, NoOutputs);
}

int ShowAppInstallForm(QWidget* owner, bool createStartMenu, bool silent) {
  // The form is built in silent mode too, since SilentInstall is a method of the form itself.
  std::unique_ptr<TfrmAppInstall_Zentyp> form(new TfrmAppInstall_Zentyp(owner));
  // Made for the procedure only: it is never to appear on a screen.
  if (silent) form->setAttribute(Qt::WA_DontShowOnScreen);
  // Nothing has been shown yet, so mrCancel here comes from the constructor and not from the user.
  // The test must stay ahead of both ways of running the form.
  if (form->ModalResult() == mrCancel) return mrCancel;
  form->CreateStartMenu = createStartMenu;
  return silent ? form->SilentInstall() : form->ShowModal();
}

int ShowHTMLForm(QWidget* owner, const std::string& caption, const std::string& fileName,
                 int helpContext) {
  return ShowLoadedForm<TfrmHTML_Zentyp>(
      owner,
      [&](TfrmHTML& f) {
        f.SetCaption(caption);
        f.SetHelpContext(helpContext);
        f.ShowFile(fileName);
      },
      NoOutputs);
}

int ShowAssociateForm(QWidget* owner, bool& dontAskAgain) {
  // The check box is read whatever the answer was, so dontAskAgain is overwritten even on
  // mrCancel. It keeps its old value only when an exception passes.
  return ShowLoadedForm<TfrmRegist_Zentyp>(
      owner, NoOutputs, [&](TfrmRegist& f) { dontAskAgain = f.chkDontAsk->isChecked(); });
}

int ShowUninstallKeyboardForm(QWidget* owner, bool isPackage, const std::string& keyboardName) {
  return ShowLoadedForm<TfrmUninstall_Zentyp>(
      owner,
      [&](TfrmUninstall& f) {
        f.SetIsPackage(isPackage);
        f.SetKeyboardName(keyboardName);
      },
      NoOutputs);
}

int ShowUninstallPackageForm(QWidget* owner, bool isPackage, const std::string& packageName,
                             const std::string& keyboardName, bool keyboardInPackage,
                             bool& uninstallFonts) {
  return ShowLoadedForm<TfrmUninstall_Zentyp>(
      owner,
      [&](TfrmUninstall& f) {
        f.SetIsPackage(isPackage);
        f.SetPackageName(packageName);
        f.SetKeyboardName(keyboardName);
        // uninstallFonts below is written after a cancelled dialog as well; callers must look at
        // the result before acting on it.
        f.SetKeyboardInPackage(keyboardInPackage);
      },
      [&](TfrmUninstall& f) { uninstallFonts = f.GetUninstallFonts(); });
}

int ShowUninstallProductForm(QWidget* owner, int iconResId, bool isProduct, bool& uninstallFonts) {
  return ShowLoadedForm<TfrmUninstall_Zentyp>(
      owner,
      [&](TfrmUninstall& f) {
        // This sets the icon of this one window, while QtApplicationIcon changes the default for
        // the whole application.
        f.setWindowIcon(ProgramIcon(iconResId));
        f.SetIsProduct(isProduct);
      },
      [&](TfrmUninstall& f) { uninstallFonts = f.GetUninstallFonts(); });
}

int ShowInstallForm(QWidget* owner, const TPackage* package, const TKeyboardInfo* keyboardInfo,
                    const std::string& fileName, const std::string& tempPath) {
  return ShowLoadedForm<TfrmInstall>(
      owner,
      [&](TfrmInstall& f) {
        f.SetTempPath(tempPath);
        if (package) f.SetPackage(package);
        if (keyboardInfo) f.SetKeyboardInfo(*keyboardInfo);
        f.SetFileName(fileName);
      },
      NoOutputs);
}

int ShowViewPackageForm(QWidget* owner, const TPackage* package, const TKeyboardInfo* keyboardInfo,
                        int mode, const std::string& fileName, const std::string& tempPath) {
  return ShowLoadedForm<TfrmViewPackage_Zentyp>(
      owner,
      [&](TfrmViewPackage& f) {
        f.SetTempPath(tempPath);
        if (package) f.SetPackage(package);
        if (keyboardInfo) f.SetKeyboardInfo(*keyboardInfo);
        f.SetMode(static_cast<uint8_t>(mode));
        f.SetFileName(fileName);
      },
      NoOutputs);
}

void RegisterFormLoader() {
  // Replace takes ownership of each new object.
  Platform::Current().Replace<FormLoader>(std::make_unique<QtFormLoader>());
  Platform::Current().Replace<ApplicationIcon>(std::make_unique<QtApplicationIcon>());
}

bool ShowAboutFromCommandLine() {
  PlatformService<FormLoader>().ShowAboutForm();
  return Machine().hasDisplay;
}

int RunMainForm() {
  if (!Machine().hasDisplay) {
    std::fprintf(stderr, "ztshell: the configuration window needs a display and was not shown.\n");
    return 1;
  }
  // The form is declared before the loop, so it is destroyed after it, and also when an exception
  // leaves exec.
  std::unique_ptr<TfrmMain_Zentyp> form(new TfrmMain_Zentyp(nullptr));
  QEventLoop loop;
  // Show does not wait, so the local loop keeps this function running until the dialog reports
  // that it has finished. The dialog's own result is not used: closing it in any way gives 0.
  QObject::connect(form.get(), &QDialog::finished, &loop, &QEventLoop::quit);
  form->Show();
  loop.exec();
  return 0;
}

}  // namespace zt
