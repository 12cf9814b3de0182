/*
 * Chooses the Fonts key by Windows version, then walks the string values of that key and adds the
 * files they name to this process.
 */
#include "install/font_registrations.h"

#include "core/os_version.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/prefix.h"
#include "platform/registry/registry.h"

namespace zt {

const char* FontsKey() {
  const TOSVersion os = GetOsVersion();
  return os >= osWinNT4 && os <= osWinXP ? regnames::SRegKey_FontsNT : regnames::SRegKey_Fonts9x;
}

void LoadInstalledFonts() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(FontsKey())) return;
  const std::string folder = GetFolderPath(CSIDL_FONTS);
  // Without this return, folder + file would be a bare name, looked up in the current directory.
  if (folder.empty()) return;
  TStringList names;
  reg.GetValueNames(names);
  for (int i = 0; i < names.Count(); ++i) {
    if (reg.GetDataType(names[i]) != TRegDataType::rdString) continue;
    // Only files of the Fonts folder itself: a value naming a path elsewhere is not followed.
    const std::string file = reg.ReadString(names[i]);
    // The name is appended straight to the folder: "arial.ttf" goes on, "D:\x\a.ttf" is skipped.
    if (file.empty() || file.find_first_of("\\/:") != std::string::npos) continue;
    if (FileExists(folder + file)) AddFontResource(folder + file);
  }
}

}  // namespace zt
