#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viskbd/model/visual_keyboard.h"

namespace zt {

// One active keyboard of the user, as the runtime numbers it.
struct TVisualKeyboardInfo {
  int32_t ID = 0;  // the value name under "Active Keyboards"; 10000 when it is no number
  std::string KeyboardName;
  std::string FileName;                       // its visual keyboard file; '' for none
  std::unique_ptr<TVisualKeyboard> Keyboard;  // loaded the first time it becomes current
  // The key images of Keyboard, decoded once, by key index; null where a key has none or
  // its image cannot be decoded.
  std::vector<QImage> KeyImages;

  // Creates Keyboard and loads it from FileName, then decodes its images. A file that fails
  // to load keeps what was read (with its images), and the failure passes on.
  void LoadKeyboard();
};

// The user's active keyboards in registry order; the list owns them.
class TVisualKeyboardInfoList {
 public:
  int Add(std::unique_ptr<TVisualKeyboardInfo> info);
  TVisualKeyboardInfo& GetItem(int index) const { return *items_.at(static_cast<size_t>(index)); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Reads "Active Keyboards" and each keyboard's "visual keyboard" value, the all-users one
  // replacing the user's. A value of the wrong type raises, and the list stays as far as it
  // was filled.
  void Load();

 private:
  std::vector<std::unique_ptr<TVisualKeyboardInfo>> items_;
};

}  // namespace zt
