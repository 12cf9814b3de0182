#pragma once

#include <cstdint>
#include <string>

#include "platform/classes.h"
#include "platform/keyboard_layouts.h"

// The user's Windows layout list ("keyboard layout\preload") and its substitutions
// ("keyboard layout\substitutes"), in the form of the running system: subkeys with a default
// value on the Windows 95 family, values on the NT family. TRegKeyboard::InstallLanguage is
// defined with these (windows_layouts.cpp).
namespace zt {

// Appends to Lines one line "H=K" per preload entry of the language (the low word of LangID):
// H the entry's id, K the layout that stands in for it (H itself when no substitute does),
// both in 8 upper-case hexadecimal digits.
void GetPreloadsForLanguage(TStringList& Lines, uint32_t LangID);
// Records that the layout KLID stands in for the input locale HKL.
void AddSubstitute(HKL hkl, uint32_t KLID);
// Appends HKL to the preload list, numbered after the largest entry.
void AddPreload(HKL hkl);
// Undoes InstallLanguage for the keyboard Name (unloads, removes the substitute and the
// preload entry it added) and deletes the user's active entry of the keyboard.
void RemoveActiveKeyboard(const std::string& Name);

}  // namespace zt
