/*
 * Checks which windows ShowInstallDialog opens, in what order, and whose result it returns. The
 * user's registry option is set first, then a scripted form loader is given one answer per
 * expected window and records the calls it receives.
 */
#include <gtest/gtest.h>

#include "core/keyboard_info.h"
#include "core/registry_layout.h"
#include "install/form_loader.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_form_loader.h"

namespace zt {
namespace {

// Null leaves the value out altogether, which is the state of a user who never chose.
void SetAdvancedInstall(const char* value) {
  if (!value) return;
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  // A failed assertion returns from this helper only; the calling test goes on.
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
  reg.WriteString("use advanced install", value);
}

TEST(ShowInstallDialog, OpensTheViewerDirectlyOnlyWhenAdvancedInstallIsOne) {
  struct Case {
    const char* option;        // null: no value
    std::vector<int> answers;  // the windows' results in order
    std::vector<std::string> windows;
    int result;
  } cases[] = {
      {"1", {mrOk}, {"ShowViewPackageForm"}, mrOk},
      {"1", {mrCancel}, {"ShowViewPackageForm"}, mrCancel},
      {"yes", {mrOk}, {"ShowInstallForm"}, mrOk},
      {nullptr, {mrCancel}, {"ShowInstallForm"}, mrCancel},
      {nullptr, {mrNone}, {"ShowInstallForm"}, mrNone},
      {nullptr, {mrYes, mrCancel}, {"ShowInstallForm", "ShowViewPackageForm"}, mrCancel},
      {"0", {mrYes, mrOk}, {"ShowInstallForm", "ShowViewPackageForm"}, mrOk},
  };
  // Only the exact text "1" skips the first window; "yes" does not. An mrYes from the install
  // window leads on to the viewer, whose answer becomes the result: mrYes then mrCancel gives
  // mrCancel.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.option ? c.option : "(none)") << " " << c.answers[0]);
    test::ScopedPlatform machine;
    SetAdvancedInstall(c.option);
    test::ScriptedFormLoader& forms = test::InstallScriptedFormLoader();
    for (int answer : c.answers)
      forms.Answer(answer);
    TKeyboardInfo info;
    info.Name = "Test keyboard";
    EXPECT_EQ(ShowInstallDialog(nullptr, &info, "C:\\k.ztx", ""), c.result);
    // Has to stop the test on a mismatch, because the loop below indexes the calls by the expected
    // count.
    ASSERT_EQ(forms.Calls().size(), c.windows.size());
    for (size_t i = 0; i < c.windows.size(); ++i) {
      const test::FormCall& call = forms.Calls()[i];
      EXPECT_EQ(call.entry, c.windows[i]);
      EXPECT_EQ(call.keyboardName, "Test keyboard");
      EXPECT_EQ(call.fileName, "C:\\k.ztx");
      EXPECT_EQ(call.package, nullptr);
      if (call.entry == "ShowViewPackageForm") {
        EXPECT_EQ(call.mode, 1);
      }
    }
  }
}

}  // namespace
}  // namespace zt
