#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/registry_layout.h"
#include "core/system_services.h"
#include "platform/qt/open_dialog.h"
#include "platform/registry/registry.h"
#include "shell/forms/heading_check_list_box.h"
#include "shell/forms/zentyp_forms.h"
#include "tests/support/installed_keyboard.h"
#include "tests/support/message_inbox.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_form_loader.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support_qt/form_helpers.h"

namespace zt::test {

// A machine with the product registered for all users and a display, the scripted prompter,
// the runtime's window listening, and helpers to seed and read what the window works on.
class MainWindowTest : public ::testing::Test {
 protected:
  static PlatformConfig Config(bool administrator) {
    PlatformConfig config;
    config.hasDisplay = true;
    config.administrator = administrator;
    return config;
  }

  explicit MainWindowTest(bool administrator = true)
      : machine_(Config(administrator)),
        prompter_(InstallScriptedPrompter()),
        forms_(InstallScriptedFormLoader()) {
    ResetAdministratorCacheForTests();
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(regnames::SRegKey_KeyboardLayouts, true);
    reg.OpenKey(std::string("\\") + regnames::SRegKey_Zentyp60, true);
    reg.WriteString(regnames::SRegValue_RootPath, "C:\\Program Files\\Zentyp\\");
    TRegistry user;
    user.OpenKey("\\keyboard layout\\preload", true);
    user.WriteString("1", "00000409");
  }
  ~MainWindowTest() override {
    TOpenDialog::SetChooserForTests(nullptr);
    ResetAdministratorCacheForTests();
  }

  // The file dialogs pick these Windows paths in turn, then Cancel.
  static void Pick(std::vector<std::string> files) {
    auto queue = std::make_shared<std::deque<std::string>>(files.begin(), files.end());
    TOpenDialog::SetChooserForTests([queue](const TOpenDialog&) -> std::optional<std::string> {
      if (queue->empty()) return std::nullopt;
      std::string next = queue->front();
      queue->pop_front();
      return next;
    });
  }

  // From here on the user has no administrator rights (what was seeded stays).
  void BecomeUser() {
    machine_->MutableConfig().administrator = false;
    ResetAdministratorCacheForTests();
  }

  // Without the all-users product key (a machine where only a user's own items remain).
  static void RemoveProductKey() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.DeleteKey(regnames::SRegKey_Zentyp60);
    ResetAdministratorCacheForTests();
  }

  std::unique_ptr<TfrmMain_Zentyp> Open() {
    auto form = std::make_unique<TfrmMain_Zentyp>(nullptr);
    return form;
  }

  // A value of the user's product key (or a subkey of it); nothing when missing.
  static std::optional<std::string> UserValue(const std::string& name,
                                              const std::string& subKey = "") {
    TRegistry reg;
    std::string key = regnames::SRegKey_Zentyp60;
    if (!subKey.empty()) key += "\\" + subKey;
    if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return std::nullopt;
    return reg.ReadString(name);
  }
  static void PutUserValue(const std::string& name, const std::string& value) {
    TRegistry reg;
    reg.OpenKey(regnames::SRegKey_Zentyp60, true);
    reg.WriteString(name, value);
  }
  // The machine's layout entry of the product's own "Unknown layout" (000005FE), as the
  // runtime's install writes it.
  static void WriteProductLayout() {
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    machine.OpenKey(std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\000005FE", true);
    machine.WriteString("Layout Text", "Zentyp Unknown");
    machine.WriteString("Layout File", "zentyp32.dll");
    machine.WriteString("zentyp install", "1");
  }
  // The row of an option in the options list; -1 when it is not listed.
  static int OptionRow(TfrmMain& f, uint8_t type) {
    for (int i = 0; i < f.lbOptions->Count(); ++i)
      if (f.lbOptions->Objects(i) == type) return i;
    return -1;
  }
  int Refreshes() { return runtime_.Count("WM_ZENTYPREFRESH"); }

  ScopedPlatform machine_;
  ScriptedPrompter& prompter_;
  ScriptedFormLoader& forms_;
  MessageInbox runtime_{"Zentyp50", "Zentyp50"};
};

}  // namespace zt::test
