/*
 * Stands in for the program's windows: each Show method packs its inputs into a FormCall and
 * passes it to Take, which records it and hands back the next scripted answer. Answers are used in
 * the order queued, whichever window asks, so a test must queue them in the order the windows will
 * appear.
 */
#include "tests/support/scripted_form_loader.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/keyboard_info.h"
#include "platform/prompter.h"

namespace zt::test {

// Uses a non-fatal check, since a fatal one would need a return that a destructor cannot make.
ScriptedFormLoader::~ScriptedFormLoader() {
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted window answer(s) not used";
}

ScriptedFormLoader& ScriptedFormLoader::Answer(int modalResult, bool output) {
  answers_.push_back({modalResult, output});
  return *this;
}

// The call is recorded before the script is consulted, so Calls also shows unexpected windows.
// output may be null, for windows that return only a result.
int ScriptedFormLoader::Take(FormCall call, bool* output) {
  calls_.push_back(call);
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected window: " << call.entry;
    // The caller's variable gets a defined value on this path too.
    if (output) *output = false;
    return mrCancel;
  }
  Scripted s = answers_.front();
  answers_.pop_front();
  if (output) *output = s.output;
  return s.result;
}

int ScriptedFormLoader::ShowAboutForm() {
  return Take({.entry = "ShowAboutForm"}, nullptr);
}

int ScriptedFormLoader::ShowAppInstallForm(bool createStartMenu, bool silent) {
  return Take({.entry = "ShowAppInstallForm", .createStartMenu = createStartMenu, .silent = silent},
              nullptr);
}

int ScriptedFormLoader::ShowAssociateForm(bool& dontAskAgain) {
  // The variable is overwritten on each call, with false unless the answer was queued with true;
  // its value on entry is not recorded.
  return Take({.entry = "ShowAssociateForm"}, &dontAskAgain);
}

int ScriptedFormLoader::ShowUninstallKeyboardForm(bool isPackage, const std::string& keyboardName) {
  return Take(
      {.entry = "ShowUninstallKeyboardForm", .isPackage = isPackage, .keyboardName = keyboardName},
      nullptr);
}

int ScriptedFormLoader::ShowUninstallPackageForm(bool isPackage, const std::string& packageName,
                                                 const std::string& keyboardName,
                                                 bool keyboardInPackage, bool& uninstallFonts) {
  return Take({.entry = "ShowUninstallPackageForm",
               .isPackage = isPackage,
               .keyboardInPackage = keyboardInPackage,
               .packageName = packageName,
               .keyboardName = keyboardName},
              &uninstallFonts);
}

int ScriptedFormLoader::ShowUninstallProductForm(int iconResId, bool isProduct,
                                                 bool& uninstallFonts) {
  return Take({.entry = "ShowUninstallProductForm", .isProduct = isProduct, .iconResId = iconResId},
              &uninstallFonts);
}

// The package is kept as a bare pointer, so a test may follow it only while the caller's object is
// alive. The keyboard's name is copied instead, and hasKeyboardInfo tells a null keyboardInfo from
// one with an empty name.
int ScriptedFormLoader::ShowInstallForm(const TPackage* package, const TKeyboardInfo* keyboardInfo,
                                        const std::string& fileName, const std::string& tempPath) {
  return Take({.entry = "ShowInstallForm",
               .keyboardName = keyboardInfo ? keyboardInfo->Name : "",
               .package = package,
               .hasKeyboardInfo = keyboardInfo != nullptr,
               .fileName = fileName,
               .tempPath = tempPath},
              nullptr);
}

int ScriptedFormLoader::ShowViewPackageForm(const TPackage* package,
                                            const TKeyboardInfo* keyboardInfo, int mode,
                                            const std::string& fileName,
                                            const std::string& tempPath) {
  // Designated initializers must follow the field order of FormCall, which is why mode comes last
  // here although it is an earlier parameter.
  return Take({.entry = "ShowViewPackageForm",
               .keyboardName = keyboardInfo ? keyboardInfo->Name : "",
               .package = package,
               .hasKeyboardInfo = keyboardInfo != nullptr,
               .fileName = fileName,
               .tempPath = tempPath,
               .mode = mode},
              nullptr);
}

// The Platform takes ownership, so the check for unused answers runs when it lets the loader go.
ScriptedFormLoader& InstallScriptedFormLoader() {
  auto loader = std::make_unique<ScriptedFormLoader>();
  ScriptedFormLoader& ref = *loader;
  Platform::Current().Replace<FormLoader>(std::move(loader));
  return ref;
}

}  // namespace zt::test
