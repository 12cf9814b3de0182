/*
 * Test fixture that fakes a machine's keyboard settings and then makes the visual keyboard window
 * on it. A test writes keyboard files and registry entries through the helpers, calls Open, and
 * checks the form's key data or the stored options. The registry is the shared state: the setters
 * write the product key and ReadOption looks in the same place.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/registry_layout.h"
#include "core/runtime.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "platform/windows.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"
#include "viskbd/frm_visual_keyboard.h"

namespace zt::test {

// A machine with active keyboards and visual keyboard files, and the window made on it.
class WindowTest : public testing::Test {
 protected:
  // Declared first, so it is built before the members below, whose initialisers call platform
  // functions, and destroyed after them.
  ScopedPlatform machine_;
  ScriptedPrompter& prompter_ = InstallScriptedPrompter();
  const UINT update_ = RegisterWindowMessage(SWM_VisualKeyboardUpdate);
  const UINT unicode_ = RegisterWindowMessage(SWM_VisualKeyboardUnicode);
  const UINT refresh_ = RegisterWindowMessage(SWM_ZentypRefresh);

  // Writes a visual keyboard file under C:\Kbd and returns its Windows path.
  std::string WriteZvk(const std::string& name, const std::string& bytes) {
    std::string path = "C:\\Kbd\\" + name + ".zvk";
    WriteHostFile(HostPath(path), bytes);
    return path;
  }
  static std::string ProductKey(const std::string& sub = "") {
    return std::string("\\") + regnames::SRegKey_Zentyp60 + (sub.empty() ? "" : "\\" + sub);
  }
  // An "Active Keyboards" entry, and the keyboard's "visual keyboard" value when `file` is
  // not empty.
  void Activate(const std::string& number, const std::string& keyboard,
                const std::string& file = "", HKEY root = HKEY_CURRENT_USER) {
    // `root` applies only to the installed keyboard's key further down; this entry goes under the
    // default root of TRegistry. A failed ASSERT leaves just this helper, and the test body
    // carries on.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductKey(regnames::SRegSubKey_ActiveKeyboards), true));
    reg.WriteString(number, keyboard);
    if (file.empty()) return;
    TRegistry installed;
    installed.SetRootKey(root);
    ASSERT_TRUE(installed.OpenKey(
        ProductKey(regnames::SRegSubKey_InstalledKeyboards) + "\\" + keyboard, true));
    installed.WriteString(regnames::SRegValue_VisualKeyboard, file);
  }
  void SetOption(const char* name, const std::string& text) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductKey(), true));
    reg.WriteString(name, text);
  }
  std::string ReadOption(const char* name) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(ProductKey()) || !reg.ValueExists(name)) return "<none>";
    return reg.GetDataType(name) == TRegDataType::rdInteger ? IntToStr(reg.ReadInteger(name))
                                                            : reg.ReadString(name);
  }
  std::unique_ptr<TfrmVisualKeyboard> Open() { return std::make_unique<TfrmVisualKeyboard>(); }
  static std::u16string DataOf(TfrmVisualKeyboard& form, int vk) {
    return form.frameKeyboard->GetKey(vk)->KeyData();
  }
};

}  // namespace zt::test
