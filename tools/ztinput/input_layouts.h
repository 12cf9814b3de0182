#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard_layouts.h"

// What the input-language settings of Control Panel do to the user's layouts: the session's
// loaded list and the preload list that the next logon loads.
namespace zt::input {

struct MachineLayout {
  uint32_t id;
  std::string text;  // "Layout Text"
};
// The machine's layouts that have a name, in the registry's order.
std::vector<MachineLayout> MachineLayouts();
// How the settings name a loaded input locale: its language and its layout.
std::string InputLayoutName(HKL hkl);
// Loads the layout into the session and appends it to the preload list; the handle, or 0
// when the machine cannot load it (nothing is then written).
HKL AddInputLayout(uint32_t klid);
// Unloads the input locale and drops the preload entry that loaded it; false when it was not
// loaded.
bool RemoveInputLayout(HKL hkl);

}  // namespace zt::input
