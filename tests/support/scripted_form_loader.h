#pragma once

#include <deque>
#include <string>
#include <vector>

#include "install/form_loader.h"

namespace zt::test {

// One call of a form-loader entry, with the inputs it was given.
struct FormCall {
  std::string entry;  // "ShowAboutForm", "ShowAssociateForm", "ShowUninstallKeyboardForm", ...
  bool isPackage = false;
  bool isProduct = false;
  bool keyboardInPackage = false;
  bool createStartMenu = false;  // the setup wizard's
  bool silent = false;
  std::string packageName;
  std::string keyboardName;  // for the install windows: the keyboard information's Name
  int iconResId = 0;
  // The install confirmation and the viewer.
  const TPackage* package = nullptr;
  bool hasKeyboardInfo = false;
  std::string fileName;
  std::string tempPath;
  int mode = -1;  // the viewer's
};

// A form loader for tests: records every call and answers from a script. A call with no
// scripted answer fails the test and answers mrCancel; answers left over when it goes fail
// the test too.
class ScriptedFormLoader : public FormLoader {
 public:
  ~ScriptedFormLoader() override;

  // Queues the next window's modal result and the value of its output (DontAskAgain or
  // UninstallFonts; ignored by windows without one).
  ScriptedFormLoader& Answer(int modalResult, bool output = false);
  size_t PendingAnswers() const { return answers_.size(); }
  const std::vector<FormCall>& Calls() const { return calls_; }

  int ShowAboutForm() override;
  int ShowAppInstallForm(bool createStartMenu, bool silent) override;
  int ShowAssociateForm(bool& dontAskAgain) override;
  int ShowUninstallKeyboardForm(bool isPackage, const std::string& keyboardName) override;
  int ShowUninstallPackageForm(bool isPackage, const std::string& packageName,
                               const std::string& keyboardName, bool keyboardInPackage,
                               bool& uninstallFonts) override;
  int ShowUninstallProductForm(int iconResId, bool isProduct, bool& uninstallFonts) override;
  int ShowInstallForm(const TPackage* package, const TKeyboardInfo* keyboardInfo,
                      const std::string& fileName, const std::string& tempPath) override;
  int ShowViewPackageForm(const TPackage* package, const TKeyboardInfo* keyboardInfo, int mode,
                          const std::string& fileName, const std::string& tempPath) override;

 private:
  struct Scripted {
    int result;
    bool output;
  };
  int Take(FormCall call, bool* output);

  std::deque<Scripted> answers_;
  std::vector<FormCall> calls_;
};

// Puts a new ScriptedFormLoader into the current Platform and returns it; it lives as long
// as that Platform or until replaced.
ScriptedFormLoader& InstallScriptedFormLoader();

}  // namespace zt::test
