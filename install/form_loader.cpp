#include "install/form_loader.h"

#include <cstdio>

#include "core/file_types.h"
#include "platform/prompter.h"

namespace zt {
namespace {

// A program without the shell's windows (a tool, a test that did not script them) cannot
// ask; the safe answer is Cancel.
class NoWindowFormLoader : public FormLoader {
 public:
  int ShowAboutForm() override { return Cancel("The about box"); }
  // Has its own message, as a silent setup needs no window; both arguments are ignored, so a
  // silent request is cancelled too.
  int ShowAppInstallForm(bool, bool) override {
    std::fprintf(stderr,
                 "ztshell: The setup wizard is not available in this program; cancelled.\n");
    return mrCancel;
  }
  int ShowAssociateForm(bool& dontAskAgain) override {
    // The output is set even on a cancellation, so the caller's variable has a defined value.
    dontAskAgain = false;
    return Cancel("The file association question");
  }
  int ShowUninstallKeyboardForm(bool, const std::string&) override {
    return Cancel("The uninstall confirmation");
  }
  int ShowUninstallPackageForm(bool, const std::string&, const std::string&, bool,
                               bool& uninstallFonts) override {
    uninstallFonts = false;
    return Cancel("The uninstall confirmation");
  }
  int ShowUninstallProductForm(int, bool, bool& uninstallFonts) override {
    uninstallFonts = false;
    return Cancel("The uninstall confirmation");
  }
  int ShowInstallForm(const TPackage*, const TKeyboardInfo*, const std::string&,
                      const std::string&) override {
    return Cancel("The install confirmation");
  }
  int ShowViewPackageForm(const TPackage*, const TKeyboardInfo*, int, const std::string&,
                          const std::string&) override {
    return Cancel("The package viewer");
  }

 private:
  static int Cancel(const char* what) {
    std::fprintf(stderr, "ztshell: %s needs a window, which this program cannot show; cancelled.\n",
                 what);
    return mrCancel;
  }
};

}  // namespace

int ShowInstallDialog(const TPackage* package, const TKeyboardInfo* keyboardInfo,
                      const std::string& fileName, const std::string& tempPath) {
  FormLoader& forms = PlatformService<FormLoader>();
  constexpr int kInstallMode = 1;
  if (ReadUserOption("use advanced install") != "1") {
    const int result = forms.ShowInstallForm(package, keyboardInfo, fileName, tempPath);
    // Only mrYes goes on to the viewer: mrOk returns here and the caller installs at once. Once
    // the viewer is open its answer is final, so mrCancel there does not lead back to the simple
    // window.
    if (result != mrYes) return result;
  }
  return forms.ShowViewPackageForm(package, keyboardInfo, kInstallMode, fileName, tempPath);
}

std::unique_ptr<FormLoader> FormLoader::CreateHost(Platform&) {
  return std::make_unique<NoWindowFormLoader>();
}

}  // namespace zt
