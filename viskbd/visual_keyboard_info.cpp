/*
 * Builds the list of active keyboards from the registry and loads the file of a single one when
 * asked. Load first makes an entry for each value name, then looks up each entry's FileName by its
 * KeyboardName. LoadKeyboard relies on that FileName to fill Keyboard and KeyImages.
 */
#include "viskbd/visual_keyboard_info.h"

#include "core/registry_layout.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "viskbd/key_image.h"

namespace zt {
namespace {

// The runtime number of an entry whose value name is no number.
constexpr int32_t kUnnumberedID = 10000;

std::string ProductKey(const char* subKey) {
  return std::string("\\") + regnames::SRegKey_Zentyp60 + "\\" + subKey;
}

}  // namespace

void TVisualKeyboardInfo::LoadKeyboard() {
  // Replaced before reading, so a failed load leaves only the keys of this attempt.
  Keyboard = std::make_unique<TVisualKeyboard>();
  auto decode = [this] {
    KeyImages.clear();
    for (const auto& key : Keyboard->Keys)
      KeyImages.push_back(key->Bitmap ? DecodeKeyImage(*key->Bitmap) : QImage());
  };
  try {
    Keyboard->LoadFromFile(FileName);
  } catch (...) {
    decode();  // the keys read before the failure are shown
    throw;
  }
  decode();
}

int TVisualKeyboardInfoList::Add(std::unique_ptr<TVisualKeyboardInfo> info) {
  items_.push_back(std::move(info));
  return Count() - 1;
}

void TVisualKeyboardInfoList::Load() {
  // Destroys the earlier entries; references from GetItem do not survive a reload.
  items_.clear();
  TRegistry reg;
  if (reg.OpenKeyReadOnly(ProductKey(regnames::SRegSubKey_ActiveKeyboards))) {
    TStringList names;
    reg.GetValueNames(names);
    for (const std::string& name : names) {
      auto info = std::make_unique<TVisualKeyboardInfo>();
      // Several non-numeric names share this number, so IDs need not be unique.
      info->ID = StrToIntDef(name, kUnnumberedID);
      info->KeyboardName = reg.ReadString(name);
      Add(std::move(info));
    }
  }
  // The machine root comes second so that its value overwrites the user's; with a value in
  // neither, FileName stays empty.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    for (const auto& info : items_) {
      TRegistry keyboard;
      keyboard.SetRootKey(root);
      if (keyboard.OpenKeyReadOnly(ProductKey(regnames::SRegSubKey_InstalledKeyboards) + "\\" +
                                   info->KeyboardName) &&
          keyboard.ValueExists(regnames::SRegValue_VisualKeyboard))
        info->FileName = keyboard.ReadString(regnames::SRegValue_VisualKeyboard);
    }
}

}  // namespace zt
