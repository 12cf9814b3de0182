#include "install/install_visual_keyboard.h"

#include "core/file_types.h"
#include "core/registry_layout.h"
#include "core/runtime.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "viskbd/model/visual_keyboard.h"

namespace zt {
namespace {

// The new file goes beside the keyboard first; only then is the record changed and the
// previous file removed, so a failed copy leaves the keyboard with what it had. The installed
// file given again is not copied onto itself, and a previous file whose name differs only in
// case is the one the copy landed on.
TInstallStatus InstallInKey(TRegistry& reg, const std::string& fileName) {
  if (!reg.ValueExists(regnames::SRegValue_ZentypFile)) return isFailed;
  const std::string kbDir = ExtractFilePath(reg.ReadString(regnames::SRegValue_ZentypFile));
  const std::string dest = kbDir + ExtractFileName(fileName);
  if (!SameText(CanonicalPath(fileName), CanonicalPath(dest)) && !CopyFile(fileName, dest, false))
    return isFailed;
  std::string previous;
  if (reg.ValueExists(regnames::SRegValue_VisualKeyboard))
    previous = ExtractFileName(reg.ReadString(regnames::SRegValue_VisualKeyboard));
  reg.WriteString(regnames::SRegValue_VisualKeyboard, dest);
  if (!previous.empty() && !SameText(previous, ExtractFileName(dest))) DeleteFile(kbDir + previous);
  return isInstalled;
}

}  // namespace

TInstallStatus InstallVisualKeyboard(const std::string& fileName, const std::string& keyboardName) {
  TInstallStatus status = isFailed;
  TVisualKeyboard keyboard;
  keyboard.LoadFromFile(fileName);
  const std::string name = keyboardName.empty() ? keyboard.Header.AssociatedKeyboard : keyboardName;
  bool inHKLM = false;
  if (IsKeyboardInstalled(name, inHKLM)) {
    TRegistry reg;
    reg.SetRootKey(inHKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    if (reg.OpenKey(GetInstalledKeyboardRegKey(name), true)) {
      status = InstallInKey(reg, fileName);
      if (status != isInstalled) return status;
    }
  }
  RefreshVisualKeyboard();
  return status;
}

}  // namespace zt
